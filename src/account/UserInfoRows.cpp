/*
 * Builds the user centre's table layout from a user record and answers questions about any such
 * layout. sections picks the signed-in or signed-out shape by isLogin, and both end with the
 * shared feedback and About section. rowAt and offers work on whatever Sections value a caller
 * keeps, so a copy taken earlier can be read safely or checked against a fresh one.
 */
#include "UserInfoRows.h"

#include "service/records/UserModel.h"

namespace {

// The account row in section 0 uses kAccountRowHeight; every other row uses kRowHeight.
constexpr int kAccountRowHeight = 61;
constexpr int kRowHeight = 51;

QList<UserInfoRow> commonRows()
{
    return { { {}, QStringLiteral("一键吐槽"), UserInfoRow::Action::LeaveMessage, kRowHeight },
             { {}, QStringLiteral("关于我们"), UserInfoRow::Action::About, kRowHeight } };
}

} // namespace

UserInfoRows::Sections UserInfoRows::sections(const UserModel& user)
{
    if (!user.isLogin) {
        return { { { QStringLiteral("user_login_grey"), QStringLiteral("未登录"), UserInfoRow::Action::Login,
                     kAccountRowHeight } },
                 commonRows() };
    }
    // An unset or empty nickname falls back to the account name, and an unset account name gives
    // empty text; e.g. nickname "" with userName "bob" shows "bob".
    const QString name
        = user.userNickName.value_or(QString()).isEmpty() ? user.userName.value_or(QString()) : *user.userNickName;
    return { { { QStringLiteral("user_login_orange"), name, UserInfoRow::Action::EditUserInfo, kAccountRowHeight } },
             { { {}, QStringLiteral("解绑路由器"), UserInfoRow::Action::UnwrapRouter, kRowHeight } },
             commonRows() };
}

std::optional<UserInfoRow> UserInfoRows::rowAt(const Sections& sections, int section, int row)
{
    // Both bounds are checked because at() needs a valid index; the section check makes a negative
    // or too-large section give nothing.
    if (section < 0 || section >= sections.size())
        return std::nullopt;
    const QList<UserInfoRow>& rows = sections.at(section);
    if (row < 0 || row >= rows.size())
        return std::nullopt;
    return rows.at(row);
}

bool UserInfoRows::offers(const Sections& sections, UserInfoRow::Action action)
{
    for (const QList<UserInfoRow>& rows : sections) {
        for (const UserInfoRow& row : rows) {
            if (row.action == action)
                return true;
        }
    }
    return false;
}

bool UserInfoRows::isAccounts(UserInfoRow::Action action)
{
    // Only these two rows belong to one particular account; the screen uses this to refuse them
    // when the account changed since the table was built.
    return action == UserInfoRow::Action::EditUserInfo || action == UserInfoRow::Action::UnwrapRouter;
}
