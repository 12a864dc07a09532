/*
 * Drives the wireless extension screen. On load it builds the switch, name and password rows, then
 * asks the router for the current extension settings and for the scanned networks.
 * settingsReplied() and obtainWifi() refill m_wifiInfo and the rows. The screen's own switch flips
 * m_isNetWorkControl through refreshTable(), which shows the hidden save button when the choice
 * differs from what was loaded. A save checks the rows, stores the request pairs on a confirmation
 * alert, sends them under one write token and waits out the router's restart before going home.
 */
#include "WirelessExtensionViewController.h"

#include "SettingWiFiCell.h"
#include "WirelessSearchViewController.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/records/router/WirelessWanDhcpModel.h"
#include "service/util/StaticTool.h"

namespace {

constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 30;
const QString kNetworkError = QStringLiteral("网络异常");
const QString kNoAnswer = QStringLiteral("路由器无响应");
const QString kScanFailed = QStringLiteral("连接路由器失败，请重试。");
const QString kNoPassword = QStringLiteral("无密码");
const QString kSearchImage = QStringLiteral("wifi_search");

bool isOpenMode(const ReplyValue& safeMode)
{
    const QString mode = safeMode.text();
    // Either mode means the network has no password, which disables the password field and sends
    // an empty password.
    return mode == QStringLiteral("OPEN") || mode == QStringLiteral("NONE");
}

// The decoded text, or the text as received when it is not Base64 of UTF-8.
QString decoded(const ReplyValue& value)
{
    const QString raw = value.text();
    // A null text is passed on as nullopt, and a failed decode returns the raw text, so a null
    // value stays null.
    return StaticTool::decodeBase64String(raw.isNull() ? std::nullopt : std::optional(raw)).value_or(raw);
}

// A value as the router's query carries it: a text as it is, anything else (missing, a number where a
// text belongs) as the empty text.
QString textOrEmpty(const ReplyValue& value)
{
    return value.value().isString() ? value.value().toString() : QString();
}

} // namespace

WirelessExtensionViewController::WirelessExtensionViewController() = default;
WirelessExtensionViewController::~WirelessExtensionViewController() = default;

Button* WirelessExtensionViewController::rightBtn() const
{
    return m_rightBtn.data();
}

void WirelessExtensionViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("无线扩展"));
    VESTARO_INIT_RESOURCE_ONCE(WirelessExtensionViewController);
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    createNavLeftBtn();

    // The bar shows its items afresh at each refresh, so the hidden button sits in a holder of its own.
    auto* holder = new QWidget;
    holder->resize(kButtonWidth, kButtonHeight);
    auto* button = new Button(holder);
    button->setObjectName(QStringLiteral("navRightButton"));
    button->setGeometry(0, 0, kButtonWidth, kButtonHeight);
    button->setText(QStringLiteral("保存"));
    // White, as the back arrow on the orange bar.
    button->setTitleColor(Qt::white);
    button->setFont(SystemFont::ofSize(14));
    button->setContentAlignment(Qt::AlignRight);
    button->hide();
    // The lambda passes the button itself as the sender argument the slot takes.
    connect(button, &Button::clicked, this, [this, button] { afterConfigurationFinished(button); });
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(holder));
    // Kept so that refreshTable() and obtainWifi() can show the button later.
    m_rightBtn = button;

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    // The controller serves as both data source and delegate, so the table calls
    // numberOfSections(), cellForRowAtIndexPath() and the other table methods below.
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // A tap anywhere ends editing; the tap still reaches its switch, field or row.
    auto* tap = new TapRecognizer(view());
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this, &WirelessExtensionViewController::endEdit);

    // The rows exist before the first reload, so the switch is drawn before any reply arrives. The
    // two requests then run independently and may answer in either order.
    buildRows();
    reloadTable();
    getWandhcpInfo();
    getNewDevicelist();
}

void WirelessExtensionViewController::endEdit()
{
    TextField::endEditing(view());
}

void WirelessExtensionViewController::reloadTable()
{
    if (m_tableView)
        m_tableView->reloadData();
}

void WirelessExtensionViewController::buildRows()
{
    auto row = [](const QString& title, qint64 type) {
        auto model = std::make_shared<WiFiSettingModel>();
        model->title = title;
        model->type = type;
        model->cellHeight = CellHeight;
        return model;
    };
    Row extension = row(QStringLiteral("无线扩展"), WiFiSettingModel::SwitchRow);
    extension->isBtnSelect = m_isNetWorkControl;
    Row name = row(QStringLiteral("网络名称"), WiFiSettingModel::NameRow);
    name->placeholder = QStringLiteral("点击扫描");
    name->isSyn2GSSID = true;
    Row password = row(QStringLiteral("网络密码"), WiFiSettingModel::PasswordRow);
    // The no-password placeholder text also decides, in cellForRowAtIndexPath(), whether the field
    // can be edited.
    password->placeholder = m_isNotHaveWifiPWD ? kNoPassword : QStringLiteral("请输入密码");
    password->isHide = true;
    password->isHideEye = true;
    if (m_wifiInfo) {
        name->content = m_wifiInfo->SSID.text();
        password->content = m_wifiInfo->WPA_Password.text();
    }
    // Section 0 holds the switch and section 1 holds the name and then the password; every lookup
    // below reads them by these positions.
    m_funcList1 = { { extension }, { name, password } };
}

QString WirelessExtensionViewController::passwordText() const
{
    // A missing row gives a null QString, which the save checks treat as empty.
    const Row password = m_funcList1.value(1).value(1);
    return password ? password->content : QString();
}

// ---- loading ------------------------------------------------------------------------------------------

void WirelessExtensionViewController::getWandhcpInfo()
{
    routerRequests().WirelessWandhcpGetHttpWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) { settingsReplied(reply); }),
        keepAlive([this](const std::optional<HttpTool::Error>&) { showProgressError(kNetworkError); }));
}

void WirelessExtensionViewController::settingsReplied(const QJsonValue& reply)
{
    // An answer that says the app is not signed in holds no settings, not a repeater turned off.
    auto outcome = RouterReply::outcome<WifiInfoModel>(reply, RouterReply::anyRecord, RouterReply::SignIn::Required);
    // A refused reply, or one without a valid sign-in, leaves the rows and the switch as they
    // were.
    if (!outcome.accepted()) {
        showProgressError(kNoAnswer);
        return;
    }
    std::optional<WifiInfoModel>& record = outcome.record;
    // Only a status of "ON" loads the record. Anything else, including a missing status, counts as
    // off and keeps any earlier record.
    if (record->STATUS.text() == QStringLiteral("ON")) {
        // m_initWifiExtendOff records that the router had the extension on at load time;
        // refreshTable() uses it to decide whether the save button shows.
        m_initWifiExtendOff = true;
        m_isNetWorkControl = true;
        m_isFirstEnter = false;
        // The name and password are decoded in place before the record is stored, so
        // m_wifiExtendName and the rows hold the decoded text.
        record->SSID = decoded(record->SSID);
        record->WPA_Password = decoded(record->WPA_Password);
        // The loaded name is kept apart from m_wifiInfo, so a network picked later from the scan
        // can be compared against it.
        m_wifiExtendName = record->SSID.text();
        m_wifiInfo = record;
        m_isNotHaveWifiPWD = isOpenMode(record->SAFEMODE);
    } else {
        m_initWifiExtendOff = false;
        m_isNetWorkControl = false;
    }
    buildRows();
    reloadTable();
}

void WirelessExtensionViewController::getNewDevicelist()
{
    showProgress(QStringLiteral("获取无线扩展信息中..."));
    routerRequests().WirelessInfoByGetHttpWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) {
            const auto outcome = RouterReply::wrapperOutcome(reply, QString::fromLatin1(WifiInfoModel::scanWrapperKey),
                                                             RouterReply::SignIn::Required);
            if (!outcome.accepted()) {
                showProgressError(kScanFailed);
                return;
            }
            const QJsonObject& wrapper = *outcome.record;
            // Index 0 holds the 2.4G list and index 1 the 5G list. A band whose array is missing
            // or does not map becomes an empty list, so every accepted scan leaves exactly two
            // entries here.
            m_wifiInfoList = {
                ModelMapper::mutableArrayOfClass<WifiInfoModel>(wrapper.value(QLatin1String(WifiInfoModel::list24GKey)))
                    .value_or(QList<WifiInfoModel>()),
                ModelMapper::mutableArrayOfClass<WifiInfoModel>(wrapper.value(QLatin1String(WifiInfoModel::list5GKey)))
                    .value_or(QList<WifiInfoModel>()),
            };
            showProgressSuccess(QStringLiteral("数据获取成功"));
        }),
        keepAlive([this](const std::optional<HttpTool::Error>&) { showProgressError(kScanFailed); }));
}

// ---- the form -----------------------------------------------------------------------------------------

int WirelessExtensionViewController::numberOfSections(TableView*)
{
    // With the switch off, only the switch section shows; with it on, every section of m_funcList1
    // shows.
    return m_isNetWorkControl ? int(m_funcList1.size()) : 1;
}

int WirelessExtensionViewController::numberOfRowsInSection(TableView*, int section)
{
    // A section out of range gives an empty section and so 0 rows.
    return int(m_funcList1.value(section).size());
}

TableViewCell* WirelessExtensionViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    SettingWiFiCell* cell = SettingWiFiCell::cellWithTableView(tableView);
    const Row row = m_funcList1.value(indexPath.section).value(indexPath.row);
    cell->setBfo(row);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // Not the cell's delegate: the switch below is the screen's own.
    const int w = Window::screenSize().width();
    const qint64 type = row ? row->type : 0;
    // Only the password row of a network that needs a password can be edited. The name row stays
    // disabled, so a tap on it reaches didSelectRowAtIndexPath() and opens the scan results.
    if (QTextField* field = cell->textfield()) {
        // A field that takes no input is disabled, so a tap on it selects the row.
        const bool editable
            = type == WiFiSettingModel::PasswordRow && row->placeholder != kNoPassword && !m_isNotHaveWifiPWD;
        field->setEnabled(editable);
    }
    // Cells can be reused, so the search icon is found by object name and created at most once per
    // cell, then shown or hidden by row type.
    auto* searchImage = cell->contentView()->findChild<ImageView*>(kSearchImage);
    if (type == WiFiSettingModel::NameRow) {
        if (!searchImage) {
            searchImage = new ImageView(kSearchImage, cell->contentView());
            searchImage->setObjectName(kSearchImage);
        }
        // On a 320-wide screen the icon sits at x 270 and is 30 by 30.
        searchImage->setGeometry(int(w * 0.84375), 5, 30, 30);
        searchImage->show();
        searchImage->raise();
    } else if (searchImage) {
        searchImage->hide();
    }
    if (type == WiFiSettingModel::SwitchRow) {
        // The cell's own switch stays out of sight: the screen's switch takes its place.
        cell->wifiSwitch()->setMaximumSize(0, 0);
        // A single Switch is created on first use and moved into whichever cell shows the switch
        // row, so its valueChanged connection is made only once.
        if (!m_switch) {
            m_switch = new Switch;
            m_switch->setObjectName(QStringLiteral("extensionSwitch"));
            m_switch->setOnTintColor(themeOrange());
            connect(m_switch, &Switch::valueChanged, this, [this] { refreshTable(m_switch); });
        }
        m_switch->setParent(cell->contentView());
        // On a 320-wide screen it sits at x 250, 50 wide and 10 shorter than the row.
        m_switch->setGeometry(w - 70, 5, 50, CellHeight - 10);
        // It is set from m_isNetWorkControl on every draw, so a rebuilt table shows the current
        // state.
        m_switch->setOn(m_isNetWorkControl);
        m_switch->show();
        m_switch->raise();
    }
    return cell;
}

QString WirelessExtensionViewController::titleForFooterInSection(TableView*, int section)
{
    // The warning appears only under the switch section.
    if (section != 0)
        return {};
    return QStringLiteral("警告：当前正在进行管理的路由器，请勿在其WLAN口上连接网线，否则会导致该路由器无法正常使用");
}

std::optional<int> WirelessExtensionViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const Row row = m_funcList1.value(indexPath.section).value(indexPath.row);
    // A missing row gives nullopt, which leaves the height to the table.
    return row ? std::optional(row->cellHeight) : std::nullopt;
}

void WirelessExtensionViewController::didSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const Row row = m_funcList1.value(indexPath.section).value(indexPath.row);
    // The scan list is empty only until a scan has been accepted, since an accepted scan always
    // stores both band lists. Until then, a tap on the name does nothing.
    if (!row || row->type != WiFiSettingModel::NameRow || m_wifiInfoList.isEmpty())
        return;
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    auto search = std::make_shared<WirelessSearchViewController>();
    // This screen becomes the search screen's delegate and passes it both band lists.
    search->initWifiInfoList(m_wifiInfoList);
    search->setDelegate(this);
    nav->pushViewController(search, true);
}

void WirelessExtensionViewController::refreshTable(QObject*)
{
    // The stored state is flipped rather than read from the switch, so it stays correct only while
    // the switch is drawn from it, as cellForRowAtIndexPath() does.
    m_isNetWorkControl = !m_isNetWorkControl;
    bool shown = false;
    // Traces: the router had it off and the user turns it on, so the button shows. The router had
    // it on and the user turns it off, so it shows. The user turns it back on with the loaded name
    // still picked, so it hides, because nothing would change.
    if (!m_initWifiExtendOff)
        shown = m_isNetWorkControl;
    else if (m_isNetWorkControl)
        shown = !m_wifiInfo || m_wifiInfo->SSID.text() != m_wifiExtendName;
    else
        shown = true;
    if (m_rightBtn)
        m_rightBtn->setVisible(shown);
    // The rows are rebuilt from m_wifiInfo, so their content is replaced by the record's name and
    // password.
    buildRows();
    reloadTable();
}

void WirelessExtensionViewController::obtainWifi(const std::optional<WifiInfoModel>& wifi,
                                                 const QList<QList<WifiInfoModel>>& wifiInfoList)
{
    // The picked network replaces the whole record, including its security mode, and the returned
    // lists replace the scan results.
    m_wifiInfo = wifi;
    m_wifiInfoList = wifiInfoList;
    const Row name = m_funcList1.value(1).value(0);
    const Row password = m_funcList1.value(1).value(1);
    // With no network picked, the name row becomes empty.
    const QString ssid = wifi ? wifi->SSID.text() : QString();
    if (name)
        name->content = ssid;
    // Only a non-empty name shows the save button; an empty one leaves the button as it was.
    if (!ssid.isEmpty() && m_rightBtn)
        m_rightBtn->show();
    // With no network picked, a password counts as needed.
    m_isNotHaveWifiPWD = wifi && isOpenMode(wifi->SAFEMODE);
    if (password) {
        password->placeholder = m_isNotHaveWifiPWD ? kNoPassword : QStringLiteral("请输入密码");
        // For an open network the password row is emptied, so nothing typed earlier stays in it.
        if (m_isNotHaveWifiPWD)
            password->content.clear();
    }
    // No buildRows() here, so the edited rows keep the content just set.
    reloadTable();
}

// ---- saving -------------------------------------------------------------------------------------------

void WirelessExtensionViewController::afterConfigurationFinished(QObject*)
{
    endEdit();
    // The row checks run only when turning the extension on; turning it off goes straight to the
    // confirmation.
    if (m_isNetWorkControl) {
        const Row name = m_funcList1.value(1).value(0);
        if (!name || name->content.isEmpty()) {
            showProgressError(QStringLiteral("请选择扩展网络"));
            return;
        }
        if (!m_isNotHaveWifiPWD) {
            const QString password = passwordText();
            if (password.isEmpty()) {
                showProgressError(QStringLiteral("请输入密码"));
                return;
            }
            // 8 to 63 characters pass; 7 or 64 are refused.
            if (password.size() < 8 || password.size() > 63) {
                showProgressError(QStringLiteral("WiFi 密码应为8-63位字符"));
                return;
            }
        }
    }
    // The alert keeps this controller as its delegate, so the choice comes back through
    // alertView().
    auto* alert = new AlertView(QString(), ConfirmMessage, this, QStringLiteral("取消"), { QStringLiteral("确定") });
    // "确定" sends the settings as they stood here, whatever the router's settings arriving meanwhile do
    // to the form. Turning on needs a network record; without one nothing is sent.
    if (!m_isNetWorkControl || m_wifiInfo)
        alert->setContext(QVariant::fromValue(saveParams()));
    // The alert is shown in every case; without a stored context, confirming it sends nothing.
    alert->show();
}

void WirelessExtensionViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Any button other than index 1, the confirm button, sends nothing.
    if (buttonIndex != 1)
        return;
    endEdit();
    // An alert with no stored pairs, which happens when turning on without a network record, sends
    // nothing.
    if (alertView->context().canConvert<QueryParams>())
        sendSettings(alertView->context().value<QueryParams>());
}

QueryParams WirelessExtensionViewController::saveParams() const
{
    QueryParams params;
    // Off, or on without a record, sends only the OFF status.
    if (!m_isNetWorkControl || !m_wifiInfo) {
        params.insert(QStringLiteral("STATUS"), QStringLiteral("OFF"));
        return params;
    }
    const WifiInfoModel& wifi = *m_wifiInfo;
    params.insert(QStringLiteral("STATUS"), QStringLiteral("ON"));
    // An open network sends an empty password, whatever the row holds.
    params.insert(QStringLiteral("WPA_Password"), m_isNotHaveWifiPWD ? QString() : passwordText());
    params.insert(QStringLiteral("SSID"), textOrEmpty(wifi.SSID));
    // A channel the record does not carry is sent as the empty text.
    params.insert(QStringLiteral("CHANNEL"), wifi.CHANNEL.isSet() ? wifi.CHANNEL.text() : QString());
    params.insert(QStringLiteral("SafeMode"), textOrEmpty(wifi.SAFEMODE));
    params.insert(QStringLiteral("EncryptionType"), textOrEmpty(wifi.EncryptionType));
    params.insert(QStringLiteral("MAC"), textOrEmpty(wifi.MAC));
    return params;
}

void WirelessExtensionViewController::sendSettings(const QueryParams& params)
{
    // One set per confirmation: a second "确定" while this one runs (or waits) sends nothing.
    auto write = beginWrite();
    if (!write)
        return;
    showProgress(QStringLiteral("保存中..."));
    routerRequests().WirelessWandhcpSetHttpWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) { saveReplied(reply, write); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNetworkError); }));
}

void WirelessExtensionViewController::saveReplied(const QJsonValue& reply, const WriteToken& write)
{
    // A reply that holds no result record counts as no answer.
    const std::optional<WirelessWanDhcpModel> record = RouterReply::record<WirelessWanDhcpModel>(reply);
    if (!record) {
        showProgressError(kNoAnswer);
        return;
    }
    // Only a result of 1 counts as success; any other value shows the failure message and leaves
    // the screen as it is.
    if (record->WanDhcpresult != 1) {
        showProgressError(QStringLiteral("设置失败"));
        return;
    }
    showProgressSuccess(QStringLiteral("设置成功"));
    // The overlay is held weakly, so the callbacks below check it before touching it.
    QPointer<AttachedProgressHUD> overlay = showAttachedProgress(true);
    if (overlay)
        overlay->setDetailsLabelText(QStringLiteral("WiFi重启中过程约一分钟\n请耐心等候"));
    // This callback hides the restart overlay when the wait ends, if the overlay still exists.
    auto waited = keepAlive([overlay] {
        if (overlay)
            overlay->hide(true, 1000);
    });
    // The write lasts until the screen's own end of it: the re-check and the way home.
    auto checked = keepAlive([this, write](bool) {
        // The screen returns home only if it is still on the navigation stack.
        if (isOnStack())
            goHomeRefreshVC();
        // After the restart, the app counts itself as signed out of the router, whether or not the
        // screen went home.
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    // Both callbacks are handed to the restart wait, which runs for RestartSeconds.
    RouterRestartWait::start(RestartSeconds, std::move(waited), std::move(checked));
}
