#include "ManageLoginViewController.h"

#include "ManageLoginBinding.h"
#include "ManageLoginTableViewCell.h"
#include "app/ReplyTexts.h"
#include "app/ScreenFactory.h"
#include "platform/AppConfig.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterBackupManage.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/RouterLoginResultModel.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

#include <QLabel>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace {

constexpr int kPasswordRow = 0;
constexpr int kNameRow = 1;
// Reference screen of the layout.
constexpr double kRefWidth = 320.0;
constexpr double kRefHeight = 568.0;
constexpr int kFooterHeight = 70;
constexpr int kRestoreWaitMs = 1000;
// Longest router name, in UTF-8 bytes.
constexpr int kNameLimit = 33;

const QString kPasswordCharacters
    = QStringLiteral("路由器密码只能包含中文字母数字以及以下特殊字符 _ ! # $ * + , - . / : ; = ?  @ [ ] ^  ` | ");

int scaledX(double reference)
{
    return int(reference * Window::screenSize().width() / kRefWidth);
}

int scaledY(double reference)
{
    return int(reference * Window::screenSize().height() / kRefHeight);
}

} // namespace

ManageLoginViewController::ManageLoginViewController() = default;

ManageLoginViewController::~ManageLoginViewController()
{
    NotificationCenter::shared().removeObserver(this);
}

QString ManageLoginViewController::routerNameByDB() const
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    const QString model = status.routerModel.value_or(QString());
    if (!status.routerMac)
        return model;
    SQliteManage& store = SQliteManage::sharedInstance();
    if (!store.isExistByRouterMac(*status.routerMac))
        return model;
    const std::optional<QVariantMap> row = store.selectRouterMac(*status.routerMac);
    const QVariant nick = row ? row->value(QStringLiteral("routerNickName")) : QVariant();
    if (nick.isNull() || nick.toString().isEmpty())
        return model;
    return nick.toString();
}

void ManageLoginViewController::initCellData()
{
    auto password = std::make_shared<ManageLoginModel>();
    password->title = QStringLiteral("管理密码");
    password->content = QStringLiteral("");
    password->placeholder = QStringLiteral("默认密码") + AppConfig::shared().routerFactoryPassword();
    password->isSecure = true;

    auto name = std::make_shared<ManageLoginModel>();
    name->title = QStringLiteral("路由名称");
    if (!m_routerNickNameByDB.isEmpty())
        name->content = m_routerNickNameByDB;
    name->placeholder = QStringLiteral("修改路由器名称便于管理");

    m_dataArray = { password, name };
}

void ManageLoginViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("管理员登录"));
    createNavLeftBtn();

    m_routerNickNameByDB = routerNameByDB();
    initCellData();

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setRowHeight(ManageLoginTableViewCell::Height);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    buildHeader();
    buildFooter();
    table->reloadData();

    // A tap anywhere ends editing; the tap still reaches its button or field.
    auto* tap = new TapRecognizer(view());
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this, &ManageLoginViewController::endEdit);

    NotificationCenter& center = NotificationCenter::shared();
    center.addObserver(Keyboard::WillShowNotification, this, [this](const QVariant& object) {
        m_keyboardHeight = object.toMap().value(Keyboard::EndFrameKey).toRect().height();
    });
    center.addObserver(Keyboard::WillHideNotification, this,
                       [this](const QVariant&) { setTableHeight(Window::screenSize().height()); });
}

void ManageLoginViewController::buildHeader()
{
    const int w = Window::screenSize().width();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("headerView"));
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, themeOrange());
    header->setPalette(palette);
    header->resize(w, scaledY(250));

    const int iconHeight = scaledY(160);
    auto* icon = new ImageView(QStringLiteral("RouteLogin_Icon"), header);
    icon->setObjectName(QStringLiteral("routeLoginIcon"));
    icon->setGeometry(w / 4, 30, w / 2, iconHeight);

    auto* label = new QLabel(header);
    label->setObjectName(QStringLiteral("modelLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SystemFont::ofSize(12));
    QPalette labelPalette = label->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(labelPalette);
    label->setText(QStringLiteral("路由器型号 : ") + AppState::shared().routerStatus.routerModel.value_or(QString()));
    label->setGeometry(0, 30 + iconHeight, w, header->height() - 30 - iconHeight);
    m_modelLabel = label;

    m_headerView = header;
    m_tableView->setTableHeaderView(header);
}

void ManageLoginViewController::buildFooter()
{
    const int w = Window::screenSize().width();
    const int buttonHeight = scaledX(51);
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footerView"));
    // 70 high on the reference screen; taller where the scaled button needs it, so none of it is cut.
    footer->resize(w, std::max(kFooterHeight, 20 + buttonHeight));

    auto* button = new Button(footer);
    button->setObjectName(QStringLiteral("loginBtn"));
    button->setBackgroundColor(Qt::white);
    button->setText(QStringLiteral("登 录"));
    button->setFont(SystemFont::boldOfSize(18));
    button->setTitleColor(themeOrange());
    button->setGeometry(0, 20, w, buttonHeight);
    connect(button, &Button::clicked, this, &ManageLoginViewController::LoginBtnPressed);
    m_loginBtn = button;

    m_tableView->setTableFooterView(footer);
}

void ManageLoginViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByOranegColor();
}

void ManageLoginViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // A restore's success message goes home with the user: it was shown for the home screen.
    if (!m_restored)
        dismissProgress();
    removeLoadingView();
}

// ---- the form -----------------------------------------------------------------------------------------

int ManageLoginViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_dataArray.size());
}

TableViewCell* ManageLoginViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    ManageLoginTableViewCell* cell = ManageLoginTableViewCell::cellWithTableView(tableView);
    cell->setModel(m_dataArray.value(indexPath.row));
    cell->content()->setDelegate(this);
    return cell;
}

std::optional<int> ManageLoginViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return ManageLoginTableViewCell::Height;
}

void ManageLoginViewController::scrollViewWillBeginDragging(TableView* tableView)
{
    TextField::endEditing(tableView);
}

void ManageLoginViewController::didBeginEditing(TextField* field)
{
    const int screenHeight = Window::screenSize().height();
    const int keyboard = m_keyboardHeight == 0 ? AssumedKeyboardHeight : m_keyboardHeight;
    const int tableHeight = screenHeight - keyboard;
    const auto* cell = qobject_cast<ManageLoginTableViewCell*>(m_tableView->cellForRowAtIndexPath({ 0, kPasswordRow }));
    const bool password = cell && cell->content() == field;
    // On a short screen the shrunk table can end above the edited row: the table would let go of the
    // row's cell and its editing would end. Scrolled that far at once first, the row stays in view.
    const int row = password ? kPasswordRow : kNameRow;
    const int keepInView = m_tableView->rectForRowAtIndexPath({ 0, row }).bottom() + 1 - tableHeight;
    if (keepInView > m_tableView->contentOffset().y())
        m_tableView->setContentOffset(QPoint(0, keepInView), false);
    setTableHeight(tableHeight);
    m_tableView->setContentOffset(QPoint(0, password ? screenHeight / 5 : screenHeight / 3), true);
}

bool ManageLoginViewController::shouldReturn(TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void ManageLoginViewController::endEdit()
{
    TextField::endEditing(view());
    setTableHeight(Window::screenSize().height());
    if (m_tableView)
        m_tableView->setContentOffset(QPoint(0, 0), true);
}

void ManageLoginViewController::setTableHeight(int height)
{
    if (m_tableView)
        m_tableView->resize(m_tableView->width(), height);
}

// ---- sign-in ------------------------------------------------------------------------------------------

void ManageLoginViewController::LoginBtnPressed()
{
    // A second tap while the sign-in is out neither signs in again nor shows its status anew.
    if (isWriteOut())
        return;
    showProgress(QStringLiteral("登录中"));
    routerLonginRequest(m_dataArray.value(kPasswordRow));
}

QString ManageLoginViewController::verificationInputInfo(const QString& userName, const QString& pwd)
{
    Q_UNUSED(userName);
    if (pwd.isEmpty())
        return QStringLiteral("密码不能为空");
    if (!StaticTool::validateIntentMsg(pwd))
        return kPasswordCharacters;
    return {};
}

void ManageLoginViewController::routerLonginRequest(const std::shared_ptr<ManageLoginModel>& pwdRow)
{
    const auto nameRow = m_dataArray.value(kNameRow);
    // A name row never edited reads as the empty name.
    const QString name = nameRow ? nameRow->content : QString();
    if (!StaticTool::validateIntentUser(name.isNull() ? QStringLiteral("") : name)) {
        showProgressError(QStringLiteral("路由器名称包含非法字符"));
        return;
    }
    if (StaticTool::getNSStringLength(name) >= kNameLimit) {
        showProgressError(QStringLiteral("路由器名称过长"));
        return;
    }
    const QString pwd = pwdRow ? pwdRow->content : QString();
    const QString userName = AppState::shared().routerStatus.routerUserName.value_or(QString());
    const QString message = verificationInputInfo(userName, pwd);
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    auto write = beginWrite();
    if (!write)
        return;

    UsageAnalyticsClient::event(QStringLiteral("ADMLOGIN_LOGIN"));
    const QueryParams params { { QStringLiteral("username"), userName },
                               { QStringLiteral("password"), StaticTool::encodeBase64String(pwd) } };
    // The router the password is for: the screen's. It goes only once the router at the address has
    // named itself as that router, and the app may manage another one by the time it is answered.
    const std::optional<QString> mac = screenRouter();
    routerRequests().RouterLoginByGetHttpWithParams(
        params, keepAlive([this, mac, userName, pwd, write](const QJsonValue& reply) {
            loginReplied(reply, mac, userName, pwd);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) {
            UsageAnalyticsClient::event(QStringLiteral("ADMLOGIN_LOGIN_FAIL_NOCALLBACK"));
            showProgressError(ReplyTexts::text(ReplyKind::TransportFailure, ReplyTexts::Context::Load));
        }));
}

void ManageLoginViewController::loginReplied(const QJsonValue& reply, const std::optional<QString>& routerMac,
                                             const QString& userName, const QString& pwd)
{
    const auto record = RouterReply::record<RouterLoginResultModel>(reply);
    if (!record || record->RESULT.text() != QLatin1String("OK")) {
        UsageAnalyticsClient::event(QStringLiteral("ADMLOGIN_LOGIN_FAIL"));
        showProgressError(QStringLiteral("密码错误，请稍候重试"));
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("ADMLOGIN_LOGIN_SUCCESS"));
    dismissProgress();
    RouterStatusModel& status = AppState::shared().routerStatus;
    if (!RouterMac::same(status.routerMac, routerMac)) {
        // Another router is managed now: the password is kept for the router it opened, and the
        // sign-in state, the wizard and the binding of the one managed now are left alone.
        if (routerMac)
            insertRouterInfoToDB(*routerMac, userName);
        return;
    }
    status.routerUserName = userName;
    status.routerPwd = pwd;
    if (status.routerMac)
        insertRouterInfoToDB(*status.routerMac, userName);
    status.routerLastLinkMac = status.routerMac;
    status.isRouterLogin = true;

    if (status.isRemote)
        popSelfAnimated(true);
    else
        showFirstSettingView();
    ManageLoginBinding::start();
}

void ManageLoginViewController::insertRouterInfoToDB(const QString& routerMac, const QString& userName)
{
    const auto nameRow = m_dataArray.value(kNameRow);
    const auto pwdRow = m_dataArray.value(kPasswordRow);
    // Missing values are stored as the empty text; the store seals the password.
    SQliteManage::sharedInstance().inserRouterInfoToSqilte(
        routerMac, nameRow && !nameRow->content.isNull() ? nameRow->content : QStringLiteral(""), userName,
        pwdRow && !pwdRow->content.isNull() ? pwdRow->content : QStringLiteral(""));
}

// ---- after the sign-in --------------------------------------------------------------------------------

void ManageLoginViewController::showFirstSettingView()
{
    // A sign-in answered after the screen was left asks and opens nothing.
    if (!isOnStack())
        return;
    const RouterStatusModel& status = AppState::shared().routerStatus;
    if (!status.isFristLogin()) {
        popSelfAnimated(true);
        return;
    }
    if (status.routerMac && SQliteManage::sharedInstance().isExistRouterMacByDataDB(*status.routerMac))
        recoveyBackUpData();
    else
        jumpToSettingNetWorkVC();
}

void ManageLoginViewController::recoveyBackUpData()
{
    auto* alert = new AlertView(QStringLiteral("恢复"), QStringLiteral("是否恢复之前设置的路由器备份信息"), this,
                                QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
}

void ManageLoginViewController::alertView(AlertView*, int buttonIndex)
{
    if (buttonIndex == 0) {
        jumpToSettingNetWorkVC();
        return;
    }
    auto write = beginWrite();
    if (!write)
        return;
    // The restore tells its end through the delegate, which holds this screen weakly: the screen keeps
    // itself and the write until it has acted on the end, so a restore left behind still ends.
    m_restoreWrite = std::move(write);
    m_restoreHold = sharedFromThis();
    showLoadingView(QStringLiteral("恢复备份中"));
    RouterBackupManage& backup = RouterBackupManage::sharedClient();
    backup.setDelegate(this);
    backup.startRecoveyData(screenRouter());
}

void ManageLoginViewController::jumpToSettingNetWorkVC()
{
    NavigationController* nav = navigationController();
    // Only from the top: a screen already covered (or left) opens no second wizard.
    if (!nav || nav->topViewController().get() != this)
        return;
    if (auto wizard = ScreenFactory::make(QStringLiteral("FirstSettingNetworkViewController")))
        nav->pushViewController(wizard, true);
}

void ManageLoginViewController::recoveyDataBySuccess()
{
    const auto hold = std::exchange(m_restoreHold, nullptr);
    after(kRestoreWaitMs, [this, write = std::exchange(m_restoreWrite, nullptr)] {
        // The restored router is set up: its first-login state goes, by its MAC, whether the phone is
        // back on its network by now or not, and not that of a router switched to since.
        AppState::shared().routerStatus.setIsFristLogin(screenRouter(), false);
        removeLoadingView();
        // The message is for the home screen: shown before the pop, it outlives this screen.
        showProgressSuccess(QStringLiteral("备份恢复成功"));
        if (!isOnStack())
            return;
        m_restored = true;
        goHomeVC();
    });
}

void ManageLoginViewController::recoveyDataByFail()
{
    const auto hold = std::exchange(m_restoreHold, nullptr);
    removeLoadingView();
    showProgressError(QStringLiteral("备份恢复失败"));
    m_restoreWrite.reset();
    after(kRestoreWaitMs, [this] { jumpToSettingNetWorkVC(); });
}
