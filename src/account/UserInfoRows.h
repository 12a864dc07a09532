#pragma once

#include <QList>
#include <QString>

#include <optional>

class UserModel;

// What the user centre's table shows for a user record. The user counts as signed in while isLogin
// holds:
//
//   signed in    section 0   "user_login_orange", the nickname (else the account name)   EditUserInfo
//                section 1   "解绑路由器"                                                 UnwrapRouter
//                section 2   "一键吐槽", "关于我们"                                       LeaveMessage, About
//   signed out   section 0   "user_login_grey", "未登录"                                  Login
//                section 1   "一键吐槽", "关于我们"                                       LeaveMessage, About
struct UserInfoRow final
{
    enum class Action { EditUserInfo, UnwrapRouter, Login, LeaveMessage, About };

    QString image; // empty: none
    QString text;
    Action action;
    int height; // section 0: 61, the others 51

    bool operator==(const UserInfoRow&) const = default;
};

class UserInfoRows final
{
public:
    using Sections = QList<QList<UserInfoRow>>;

    UserInfoRows() = delete;

    static Sections sections(const UserModel& user);
    // The row at that place, or nothing for a place past the end (or before the start).
    static std::optional<UserInfoRow> rowAt(const Sections& sections, int section, int row);
    // Whether a row of the sections opens that.
    static bool offers(const Sections& sections, UserInfoRow::Action action);
    // The row opens something of the signed-in account's (its profile, its routers).
    static bool isAccounts(UserInfoRow::Action action);
};
