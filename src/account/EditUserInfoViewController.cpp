/*
 * Runs the profile editor: a grouped table with a basic-information section (nickname, phone and
 * sometimes e-mail) and a password section. It is filled from a cloud account-info request and
 * saved through a name-and-password change request. Each request remembers the account signed in
 * when it was sent, and answersFor drops the answer once a different account, or none, is signed
 * in. On load, initCellData rebuilds the rows, accountInfoAnswered keeps the record in m_model,
 * and showTableData fills phone and e-mail. The save reads the typed texts back by position,
 * checks them against m_model and the stored password, and on success updates the shared user
 * record and pops.
 */
#include "EditUserInfoViewController.h"

#include "BindingPhoneViewController.h"
#include "DeferredArchive.h"
#include "EditUserInfoCell.h"
#include "FormInput.h"
#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/SignedInAccount.h"
#include "service/records/cloud/CloudChangeNamePwdModel.h"
#include "service/util/StaticTool.h"

#include <QEvent>
#include <QJsonValue>
#include <QLabel>

#include <limits>

namespace {

const QString kLoadFailed = QStringLiteral("连接路由器失败，请重试。");
constexpr int kRowHeight = 51;
constexpr int kHeaderHeight = 20;
// Row positions within section 0; the phone row is the one that opens phone binding.
const IndexPath kNicknameRow { 0, 0 };
const IndexPath kPhoneRow { 0, 1 };

// isShowEye follows secure, so the eye appears on the password rows and nowhere else; content
// always starts empty.
EditUserInfoViewController::Row makeRow(const QString& title, const QString& placeholder, bool secure, bool edit)
{
    auto row = std::make_shared<UserCenterDataModel>();
    row->title = title;
    row->placeholder = placeholder;
    row->content = QStringLiteral("");
    row->isKeyBoardByEncryption = secure;
    row->isEdit = edit;
    row->isShowEye = secure;
    return row;
}

// The save's status as a whole number, from a number or a text of digits; nothing for anything else
// (absent, null, a text that is not a number).
std::optional<int> readableStatus(const ReplyValue& status)
{
    // Text goes through trimmed().toInt(). For example, "0" gives 0 and " 3 " gives 3, while "ok",
    // null or a missing value give nothing.
    const QJsonValue& value = status.value();
    if (value.isDouble())
        return int(
            *ReplyValue::integerReading(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace

EditUserInfoViewController::EditUserInfoViewController() = default;

EditUserInfoViewController::~EditUserInfoViewController() = default;

void EditUserInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("编辑资料"));
    createNavLeftNsstringBtnByOrangeColor(QStringLiteral("取消"));
    createNavRightByOrangeBtn(QStringLiteral("保存"));

    QWidget* root = view();
    auto* table = new TableView(TableView::Style::Grouped, root);
    table->setObjectName(QStringLiteral("tableView"));
    m_tableView = table;
    // The table exists and has its data source before initCellData, so the reloadData there
    // reaches it.
    table->setDataSource(this);
    table->setDelegate(this);
    layoutTable();
    root->installEventFilter(this);

    m_dataArray.clear();
    initCellData();
    requestForCloudAccountInfo();

    NotificationCenter& center = NotificationCenter::shared();
    center.addObserver(Keyboard::WillChangeFrameNotification, this,
                       [this](const QVariant& object) { keyboardWillChangeFrame(object); });
    // A profile already left (kept only by a request of its own) loads nothing more.
    center.addObserver(NotificationNames::Notifi_Binding_Phone, this, [this](const QVariant&) {
        if (isOnStack())
            refreshTableView();
    });
}

void EditUserInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

bool EditUserInfoViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutTable();
    return BaseViewController::eventFilter(watched, event);
}

void EditUserInfoViewController::layoutTable()
{
    if (!m_tableView || !isViewLoaded())
        return;
    // The table fills the view, moved by its translation; a running slide sets its own frames.
    account::layoutSlidingTable(m_tableView, view(), m_transformY);
}

// ---- rows ------------------------------------------------------------------------------------------------

void EditUserInfoViewController::initCellData()
{
    // Section 0 holds the editable nickname and the read-only phone, and section 1 the three
    // hidden password rows. Positions matter: afterConfigurationFinished reads (0,0), (1,0), (1,1)
    // and (1,2).
    m_dataArray = {
        { makeRow(QStringLiteral("昵称"), QStringLiteral("请输入昵称"), false, true),
          makeRow(QStringLiteral("手机号"), QStringLiteral("请输入手机号"), false, false) },
        { makeRow(QStringLiteral("原密码"), QString(""), true, true),
          makeRow(QStringLiteral("新密码"), QString(""), true, true),
          makeRow(QStringLiteral("确认新密码"), QString(""), true, true) },
    };
    if (m_tableView)
        m_tableView->reloadData();
}

void EditUserInfoViewController::appendEmailRow(const QString& email)
{
    Row row = makeRow(QStringLiteral("邮箱"), QString(""), false, false);
    row->content = email;
    // The e-mail row is appended after the phone, as the third row of section 0, and is read-only.
    m_dataArray[0].append(row);
}

void EditUserInfoViewController::showTableData(const UserCenterDataModel& record)
{
    const QString nickname = record.username.text();
    const QString regAccount = record.regAccount.text();
    const QString bindAccount = record.bindAccount.text();
    // An empty nickname from the server leaves the row empty, as initCellData made it.
    if (!nickname.isEmpty())
        m_dataArray[0][kNicknameRow.row]->content = nickname;

    Row phone = m_dataArray[0][kPhoneRow.row];
    if (!regAccount.isEmpty() && !bindAccount.isEmpty()) {
        m_isBingdingPhone = false;
        const bool registeredByPhone = StaticTool::validateMobile(regAccount);
        phone->content = registeredByPhone ? regAccount : bindAccount;
        appendEmailRow(registeredByPhone ? bindAccount : regAccount);
    } else if (StaticTool::validateMobile(regAccount)) {
        phone->content = regAccount;
    } else {
        m_isBingdingPhone = true;
        appendEmailRow(regAccount);
    }
}

// Rebuilding the rows discards anything typed so far, password fields included.
void EditUserInfoViewController::refreshTableView()
{
    m_dataArray.clear();
    initCellData();
    requestForCloudAccountInfo();
}

QString EditUserInfoViewController::contentAt(int section, int row) const
{
    // Out-of-range positions give a null row through QList::value, and so the empty text.
    const Row& model = m_dataArray.value(section).value(row);
    return model ? model->content.text() : QString();
}

// ---- account information ---------------------------------------------------------------------------------

void EditUserInfoViewController::requestForCloudAccountInfo()
{
    showProgress(QStringLiteral("加载中"));
    const QueryParams params {
        { QStringLiteral("ownMac"), AdvertisingId::uuidString() },
        { QStringLiteral("loginAccount"), AppState::shared().userInfo.userName.value_or(QString()) },
    };
    const std::optional<QString> account = SignedInAccount::current();
    NetWorkManage::sharedClient().CloudAccountInfoByGetHttpWithParams(
        params, keepAlive([this, account](const QJsonValue& reply) { accountInfoAnswered(reply, account); }),
        keepAlive([this, account](const std::optional<HttpTool::Error>&) {
            if (answersFor(account))
                showProgressError(kLoadFailed);
        }));
}

bool EditUserInfoViewController::answersFor(const std::optional<QString>& account)
{
    // Same account as when the request was sent: the answer is shown.
    if (SignedInAccount::isStill(account))
        return true;
    // Another account is signed in by now, or none: this answer is not theirs to see.
    if (isOnStack())
        dismissProgress();
    return false;
}

void EditUserInfoViewController::accountInfoAnswered(const QJsonValue& reply, const std::optional<QString>& account)
{
    if (!answersFor(account))
        return;
    // Without "retLogin" the mapper would give an empty record, which reads as an account without a
    // phone: a refusal.
    const std::optional<UserCenterDataModel> record = RouterReply::record<UserCenterDataModel>(reply);
    // Even a refused record replaces m_model, whose username verificationInputInfo compares
    // against; an unreadable reply keeps the previous one.
    if (record)
        m_model = record;
    if (!record || record->retReason.intValue() != 0) {
        showProgressError(kLoadFailed);
        return;
    }
    // Off its stack only a message of ours can be left, "更新成功" say, and that runs its time.
    if (isOnStack())
        dismissProgress();
    showTableData(*record);
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- table -----------------------------------------------------------------------------------------------

int EditUserInfoViewController::numberOfSections(TableView*)
{
    return int(m_dataArray.size());
}

int EditUserInfoViewController::numberOfRowsInSection(TableView*, int section)
{
    return int(m_dataArray.value(section).size());
}

TableViewCell* EditUserInfoViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    EditUserInfoCell* cell = EditUserInfoCell::cellWithTableView(tableView);
    cell->setModel(m_dataArray.at(path.section).at(path.row));
    return cell;
}

std::optional<int> EditUserInfoViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

std::optional<int> EditUserInfoViewController::heightForHeaderInSection(TableView*, int)
{
    return kHeaderHeight;
}

QWidget* EditUserInfoViewController::viewForHeaderInSection(TableView*, int section)
{
    const int width = Window::screenSize().width();
    auto* header = new QWidget;
    header->resize(width, kHeaderHeight);
    auto* label = new QLabel(section == 0 ? QStringLiteral("基本信息") : QStringLiteral("修改密码"), header);
    label->setObjectName(QStringLiteral("sectionTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(14));
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(grey);
    label->setGeometry(10, 0, width - 40, kHeaderHeight);
    return header;
}

void EditUserInfoViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    tableView->deselectRowAtIndexPath(path, true);
    // Only the phone row, and only when the account has no phone yet, opens the binding screen.
    if (!m_isBingdingPhone || path != kPhoneRow)
        return;
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_shared<BindingPhoneViewController>(), true);
}

void EditUserInfoViewController::scrollViewWillBeginDragging(TableView*)
{
    endEdit();
}

void EditUserInfoViewController::endEdit()
{
    if (isViewLoaded())
        TextField::endEditing(view());
}

void EditUserInfoViewController::keyboardWillChangeFrame(const QVariant& notification)
{
    if (!m_tableView)
        return;
    const std::optional<account::Slide> slide
        = account::keyboardSlide(notification, m_lastKeyboardY, m_tableView, m_transformY, [this] {
              // A focused nickname row slides the table up by 60; any other focused row or none
              // slides it by 100.
              const Row& nickname = m_dataArray.value(0).value(0);
              return nickname && nickname->isFocus ? -60.0 : -100.0;
          });
    if (!slide)
        return;
    m_transformY = slide->move;
    ViewAnimation::animateFrame(m_tableView, QRectF(0, slide->move, view()->width(), view()->height()),
                                { .durationMs = slide->durationMs });
}

// ---- save ------------------------------------------------------------------------------------------------

QString EditUserInfoViewController::verificationInputInfo(const QString& nickname, const QString& pwd,
                                                          const QString& newPwd, const QString& confirmPwd) const
{
    const QString storedNickname = m_model ? m_model->username.text() : QString();
    const std::optional<QString>& storedPwd = AppState::shared().userInfo.userPwd;
    const QString mismatch = QStringLiteral("两次输入的密码不相同");
    const QString badCharacters = QStringLiteral("密码中含有非法字符");

    // For example, an unchanged nickname with no old password typed returns "参数未修改", whatever the
    // new-password fields hold.
    if (nickname == storedNickname && pwd.isEmpty())
        return QStringLiteral("参数未修改");
    if (nickname.isEmpty())
        return QStringLiteral("昵称不能为空");
    // The new password's length is checked before anything else about passwords, even when no old
    // password was typed. For example, a 7-character new password returns "密码长度为8-64个字符".
    if (!newPwd.isEmpty() && (newPwd.size() < account::MinPasswordLength || newPwd.size() > account::MaxPasswordLength))
        return QStringLiteral("密码长度为8-64个字符");
    // With no stored password, any typed old password is refused, since an absent optional never
    // equals a text.
    if (!pwd.isEmpty() && pwd != storedPwd)
        return QStringLiteral("原密码错误");
    if (!pwd.isEmpty()) {
        if (newPwd.isEmpty())
            return QStringLiteral("请输入新密码");
        if (confirmPwd.isEmpty())
            return QStringLiteral("请再次输入新密码");
        // The new password goes out as typed: it must be the one repeated, in the set a registration
        // accepts. The old one may hold anything an earlier registration allowed.
        if (newPwd != confirmPwd)
            return mismatch;
        if (!StaticTool::validateWIFIMsg(newPwd))
            return badCharacters;
        return {};
    }
    // This path is reached only without an old password, and the save then sends empty passwords;
    // a nickname change alone still needs both new-password fields to match.
    if (newPwd != confirmPwd)
        return mismatch;
    if (!StaticTool::validateNumber(pwd) || !StaticTool::validateNumber(newPwd)
        || !StaticTool::validateNumber(confirmPwd))
        return badCharacters;
    return {};
}

void EditUserInfoViewController::afterConfigurationFinished(QObject*)
{
    // The four texts are read by position, so the rows must keep initCellData's order.
    const QString nickname = contentAt(0, 0);
    const QString pwd = contentAt(1, 0);
    const QString newPwd = contentAt(1, 1);
    const QString confirmPwd = contentAt(1, 2);
    const QString message = verificationInputInfo(nickname, pwd, newPwd, confirmPwd);
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    // The screen shows nothing of its own until the answer: the plain spinner says it is at work.
    auto write = beginWrite(WriteShows::PlainProgress);
    if (!write)
        return;

    // The old password alone decides whether a password change is sent; without it both password
    // parameters go out empty.
    const bool changesPassword = !pwd.isEmpty();
    QueryParams params;
    params.insert(QStringLiteral("ownMac"), AdvertisingId::uuidString());
    params.insert(QStringLiteral("loginAccount"), AppState::shared().userInfo.userName.value_or(QString()));
    params.insert(QStringLiteral("username"), nickname);
    params.insert(QStringLiteral("oldPassword"), changesPassword ? StaticTool::encodeBase64String(pwd) : QString(""));
    params.insert(QStringLiteral("newPassword"),
                  changesPassword ? StaticTool::encodeBase64String(newPwd) : QString(""));
    // Set only for a password change, so saveAnswered touches the stored password only then.
    const std::optional<QString> newPassword = changesPassword ? std::optional(newPwd) : std::nullopt;
    const std::optional<QString> account = SignedInAccount::current();
    NetWorkManage::sharedClient().WebNamePwdChangeByPostHtppWithParams(
        params, keepAlive([this, account, nickname, newPassword, write](const QJsonValue& reply) {
            saveAnswered(reply, account, nickname, newPassword);
        }),
        keepAlive([this, account, write](const std::optional<HttpTool::Error>&) {
            if (answersFor(account))
                showProgressError(QStringLiteral("无法连接，请检查网络"));
        }));
}

void EditUserInfoViewController::saveAnswered(const QJsonValue& reply, const std::optional<QString>& account,
                                              const QString& nickname, const std::optional<QString>& newPwd)
{
    // The change was the account's that sent it: another one signed in since keeps its own nickname,
    // password and keychain, and sees nothing of it.
    if (!answersFor(account))
        return;
    const std::optional<CloudChangeNamePwdModel> record = RouterReply::record<CloudChangeNamePwdModel>(reply);
    // An absent status would read as 0: only a status that is there says the change was made.
    const std::optional<int> status = record ? readableStatus(record->status) : std::nullopt;
    // An unreadable record and an absent status both give nothing, which differs from 0 and counts
    // as failure. For example, status "0" passes and status 1 fails.
    if (status != 0) {
        showProgressError(QStringLiteral("数据请求失败"));
        return;
    }
    UserModel& user = AppState::shared().userInfo;
    // The nickname and password change in memory only; the keychain write for the password is
    // queued separately.
    user.userNickName = nickname;
    if (newPwd) {
        user.userPwd = *newPwd;
        // The next automatic sign-in sends the stored password.
        account::storePasswordSoon(account, *newPwd);
    }
    // Once the screen is off its stack, the record is still updated but nothing is shown and
    // nothing is popped.
    if (!isOnStack())
        return;
    // Ours, so it stays up over the user centre after the pop.
    showProgressSuccess(QStringLiteral("更新成功"));
    popSelfAnimated(true);
}
