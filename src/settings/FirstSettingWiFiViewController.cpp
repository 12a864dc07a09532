/*
 * Builds the second wizard step: a grouped table of Wi-Fi name and password rows that the router's
 * current wireless record fills, and a done button that checks the rows, asks for confirmation and
 * sends the keys merged into the first step's pairs. Control runs viewDidLoad →
 * initRequestWiFiData → loadReplied, then sureBtnPressed → checkMessage → alert → alertView →
 * saveWifiData → saveReplied or saveFailed. The four named Row members and m_dataArray hold the
 * same shared objects, so what a cell writes into a row is what the checks and parameters read.
 * Keyboard notifications set m_keyboardHeight, which comeTextFieldDidBeginEditing uses to shrink
 * the table above the keyboard.
 */
#include "FirstSettingWiFiViewController.h"

#include "SettingWiFiCell.h"
#include "WizardFrame.h"
#include "app/rows/WiFiSettingModel.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/util/StaticTool.h"

#include <QPalette>

#include <algorithm>

namespace {

const QColor kBackground(246, 246, 246);
const QString kOn = QStringLiteral("ON");
const QString kNamePlaceholder = QStringLiteral("请输入WiFi名称");
const QString kPasswordPlaceholder = QStringLiteral("请输入WiFi密码");
// UTF-8 bytes a name may not reach: 32 letters or 10 Chinese characters fit.
constexpr int kNameLimit = 33;
// Password length is counted in QString characters, inclusive at both ends: 7 or 64 characters
// fail and 8 or 63 pass, unlike the name, which is measured by StaticTool::getNSStringLength.
constexpr int kPasswordMin = 8;
constexpr int kPasswordMax = 63;
// The table's height once a tap has put the keyboard away: the screen less this, in 1/568 of it.
constexpr int kBarAllowance = 60;
// Added to the keyboard's height, in 1/568 of the screen height.
constexpr int kKeyboardAllowance = 44;

// The screen's page below the bar: a taller table would leave "完  成" beyond the window, out of reach.
int pageHeight()
{
    return Window::screenSize().height() - NavigationBar::TotalHeight;
}

// Every row starts with empty, non-null content and the fixed RowHeight. Only password rows get
// isHide. Header rows are given a null placeholder.
FirstSettingWiFiViewController::Row makeRow(const QString& title, qint64 type, const QString& placeholder)
{
    auto row = std::make_shared<WiFiSettingModel>();
    row->title = title;
    row->type = type;
    row->placeholder = placeholder;
    row->content = QStringLiteral("");
    row->cellHeight = FirstSettingWiFiViewController::RowHeight;
    row->isHide = type == WiFiSettingModel::PasswordRow;
    return row;
}

// A value that is not a JSON string, such as an absent field or a number, reads as empty text.
QString textOf(const ReplyValue& value)
{
    return value.value().isString() ? value.value().toString() : QStringLiteral("");
}

// Non-string values, and strings for which StaticTool::decodeBase64String yields no value, both
// read as empty.
QString decodedOf(const ReplyValue& value)
{
    if (!value.value().isString())
        return QStringLiteral("");
    return StaticTool::decodeBase64String(value.value().toString()).value_or(QStringLiteral(""));
}

// Maps a null content to an empty string, so the sent parameters never carry a null value.
QString contentOf(const FirstSettingWiFiViewController::Row& row)
{
    return row->content.isNull() ? QStringLiteral("") : row->content;
}

// The tests run in order and the first failure wins, so an empty name never reaches the length or
// character tests. An empty return means the name passed.
QString nameMessage(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("WiFi 名称不得为空");
    if (StaticTool::getNSStringLength(name) >= kNameLimit)
        return QStringLiteral("WiFi 名称英文不得超过32位，中文不得超过10位");
    if (!StaticTool::validateIntentUser(name))
        return QStringLiteral("WiFi 名称包含非法字符");
    return {};
}

QString passwordMessage(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("WiFi 密码不得为空");
    if (password.size() < kPasswordMin || password.size() > kPasswordMax)
        return QStringLiteral("WiFi 密码应为8-63位字符");
    if (!StaticTool::validateWIFIMsg(password))
        return QStringLiteral("WiFi 密码包含非法字符");
    return {};
}

} // namespace

// The first step's pairs are moved into this screen's own copy, which saveWifiData later extends.
FirstSettingWiFiViewController::FirstSettingWiFiViewController(QueryParams firstParm)
    : m_firstParm(std::move(firstParm))
{ }

FirstSettingWiFiViewController::~FirstSettingWiFiViewController()
{
    // The keyboard observers capture this. Removing them here as well covers a screen destroyed
    // without passing through viewDidDisappear.
    NotificationCenter::shared().removeObserver(this);
}

bool FirstSettingWiFiViewController::newDevicelist()
{
    // Read from Defaults on each call, but the header rows in m_dataArray are decided only once,
    // in viewDidLoad.
    return Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist);
}

bool FirstSettingWiFiViewController::has5G() const
{
    // Only the exact integer 1 counts as having 5 GHz.
    return m_wirelessData.has5g.intValue() == 1;
}

bool FirstSettingWiFiViewController::shows5G() const
{
    // Depends on the loaded record, so the section count can only change after loadReplied reloads
    // the table.
    return m_wirelessData.ssid_5g.isSet() && !newDevicelist();
}

bool FirstSettingWiFiViewController::sends5G() const
{
    // A radio the router does not name has no rows to fill: it is left as it is.
    return has5G() && shows5G();
}

void FirstSettingWiFiViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("Wi-Fi设置"));
    createNavLeftBtnByOrangeColor();
    wizardframe::addSkipButton(this);

    QWidget* page = view();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kBackground);
    page->setPalette(palette);

    // The rows are built before the table because the table's data source reads m_dataArray.
    m_name2G = makeRow(QStringLiteral("名称"), WiFiSettingModel::NameRow, kNamePlaceholder);
    m_name2G->isSyn2GSSID = true;
    m_password2G = makeRow(QStringLiteral("密码"), WiFiSettingModel::PasswordRow, kPasswordPlaceholder);
    m_name5G = makeRow(QStringLiteral("WiFi名称"), WiFiSettingModel::NameRow, kNamePlaceholder);
    m_password5G = makeRow(QStringLiteral("WiFi密码"), WiFiSettingModel::PasswordRow, kPasswordPlaceholder);
    QList<Row> first { m_name2G, m_password2G };
    QList<Row> second { m_name5G, m_password5G };
    // Header rows shift the name and password rows down by one. The rest of the code never indexes
    // m_dataArray by position and always goes through the named members.
    if (!newDevicelist()) {
        first.prepend(makeRow(QStringLiteral("2.4G Wi-Fi"), WiFiSettingModel::HeaderRow, {}));
        second.prepend(makeRow(QStringLiteral("5G Wi-Fi"), WiFiSettingModel::HeaderRow, {}));
    }
    // The 5 GHz section is always present in m_dataArray; numberOfSections decides whether it is
    // shown.
    m_dataArray = { first, second };

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, page);
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), pageHeight());
    table->setBackgroundColor(kBackground);
    // Each row draws its own line.
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // Started after m_tableView is set, so loadReplied has a table to reload.
    initRequestWiFiData();

    // A tap anywhere ends editing; the tap still reaches its field.
    auto* tap = new TapRecognizer(page);
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this, &FirstSettingWiFiViewController::endEdit);

    table->setTableHeaderView(wizardframe::guideHeader(250, 230, { QStringLiteral("guide_Wifi_Set"), 183, 28, 183 }));
    table->setTableFooterView(wizardframe::footer(QStringLiteral("完  成"), &m_doneButton));
    // m_doneButton is only assigned by wizardframe::footer through the out-pointer, so the
    // connection must come after that call.
    connect(m_doneButton, &Button::clicked, this, &FirstSettingWiFiViewController::sureBtnPressed);
    table->reloadData();
    // Until a keyboard notification reports a real height, editing assumes the keyboard covers
    // half the screen.
    m_keyboardHeight = screen.height() / 2;
}

void FirstSettingWiFiViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
    // Only while the form shows: another screen's keyboard moves nothing here.
    NotificationCenter& center = NotificationCenter::shared();
    center.addObserver(Keyboard::WillShowNotification, this, [this](const QVariant& object) {
        // This height is only recorded here; it takes effect the next time a field begins editing.
        m_keyboardHeight
            = object.toMap().value(Keyboard::EndFrameKey).toRect().height() + wizardframe::scaledY(kKeyboardAllowance);
    });
    center.addObserver(Keyboard::WillHideNotification, this, [this](const QVariant&) {
        // Undoes the shrink made by comeTextFieldDidBeginEditing, returning the table to the full
        // page height.
        if (m_tableView)
            m_tableView->setGeometry(0, 0, Window::screenSize().width(), pageHeight());
    });
}

void FirstSettingWiFiViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Clears the spinner and the overlay so that neither stays over the next screen.
    dismissProgress();
    removeLoadingView();
}

void FirstSettingWiFiViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    NotificationCenter::shared().removeObserver(this);
}

// ---- loading ------------------------------------------------------------------------------------------

void FirstSettingWiFiViewController::initRequestWiFiData()
{
    // Set before the request goes out, so that a tap on "完  成" during the load only shows the
    // spinner.
    m_loading = true;
    showProgress(QStringLiteral("加载中"));
    routerRequests().RoutergCheckWirelessParameter(std::nullopt,
                                                   keepAlive([this](const QJsonValue& reply) { loadReplied(reply); }),
                                                   keepAlive([this](const std::optional<HttpTool::Error>&) {
                                                       // After a failure the rows stay empty and nothing
                                                       // retries the load. A later "完  成" then runs the
                                                       // checks and stops at "WiFi 名称不得为空".
                                                       m_loading = false;
                                                       showProgressError(QStringLiteral("网络异常"));
                                                   }));
}

void FirstSettingWiFiViewController::loadReplied(const QJsonValue& reply)
{
    // Cleared even when the sign-in check below fails, so "完  成" then runs the checks against
    // empty rows.
    m_loading = false;
    // A reply without its record reads as one without a valid sign-in.
    m_wirelessData = RouterReply::record<WirelessParamModel>(reply).value_or(WirelessParamModel {});
    // With no sign-in the rows stay empty and the table is not reloaded.
    if (m_wirelessData.loginState != 1) {
        showProgressError(QStringLiteral("请先登录"));
        return;
    }
    dismissProgress();
    m_name2G->content = textOf(m_wirelessData.ssid_24g);
    // A password the router leaves out keeps the row's empty content.
    if (m_wirelessData.passwordBy24G.isSet())
        m_password2G->content = decodedOf(m_wirelessData.passwordBy24G);
    // A router that names its 5 GHz network but lacks 5 GHz still shows that section, with empty
    // rows. sends5G keeps those rows out of the checks and the request.
    if (has5G()) {
        m_name5G->content = textOf(m_wirelessData.ssid_5g);
        if (m_wirelessData.passwordBy5G.isSet())
            m_password5G->content = decodedOf(m_wirelessData.passwordBy5G);
    }
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- the form -----------------------------------------------------------------------------------------

int FirstSettingWiFiViewController::numberOfSections(TableView*)
{
    return shows5G() ? 2 : 1;
}

int FirstSettingWiFiViewController::numberOfRowsInSection(TableView*, int section)
{
    // QList::value returns an empty list for a section out of range, which gives 0 rows.
    return int(m_dataArray.value(section).size());
}

TableViewCell* FirstSettingWiFiViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    SettingWiFiCell* cell = SettingWiFiCell::cellWithTableView(tableView);
    // The cell receives the shared Row itself, not a copy.
    cell->setBfo(m_dataArray.value(indexPath.section).value(indexPath.row));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    return cell;
}

std::optional<int> FirstSettingWiFiViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

void FirstSettingWiFiViewController::comeTextFieldDidBeginEditing(QTextField* textField)
{
    std::optional<IndexPath> path;
    // Walks up the parents until it reaches the SettingWiFiCell that holds the field.
    for (QWidget* widget = textField; widget && !path; widget = widget->parentWidget()) {
        if (const auto* cell = qobject_cast<SettingWiFiCell*>(widget))
            path = m_tableView->indexPathForCell(cell);
    }
    // Example: on a 568-high screen with the default keyboard height of 284, the table shrinks to
    // 284.
    const int height = Window::screenSize().height() - m_keyboardHeight;
    if (path) {
        const Row row = m_dataArray.value(path->section).value(path->row);
        // The row goes up first, as far as the shrunk table will scroll: a row the shrinking table no
        // longer showed would stop the editing.
        if (row && (row->type == WiFiSettingModel::NameRow || row->type == WiFiSettingModel::PasswordRow)) {
            const int top = m_tableView->rectForRowAtIndexPath(*path).top();
            // The largest offset the shrunk table can scroll to. With content 700 and height 284
            // that is 416, so a row at top 300 scrolls to 300 and one at 500 stops at 416. Short
            // content clamps the offset to 0.
            const int end = m_tableView->contentSize().height() - height;
            m_tableView->setContentOffset(QPoint(0, std::max(0, std::min(top, end))), false);
        }
    }
    // The table still shrinks when no cell is found for the field.
    const QRect frame = m_tableView->geometry();
    ViewAnimation::animateFrame(m_tableView, QRectF(frame.x(), frame.y(), frame.width(), height),
                                { ResizeMs, 0, ViewAnimation::Curve::EaseInOut });
}

void FirstSettingWiFiViewController::endEdit()
{
    TextField::endEditing(view());
    // The resize happens without animation, unlike the shrink when editing begins.
    setTableHeight(std::min(Window::screenSize().height() - wizardframe::scaledY(kBarAllowance), pageHeight()));
}

void FirstSettingWiFiViewController::setTableHeight(int height)
{
    // Keeps the table's width and origin and changes only its height.
    if (m_tableView)
        m_tableView->resize(m_tableView->width(), height);
}

// ---- checks and sending -------------------------------------------------------------------------------

QString FirstSettingWiFiViewController::checkMessage() const
{
    // The 2.4 GHz pair is always checked first and is always sent.
    const QString name = contentOf(m_name2G);
    const QString password = contentOf(m_password2G);
    if (QString message = nameMessage(name); !message.isEmpty())
        return message;
    if (QString message = passwordMessage(password); !message.isEmpty())
        return message;
    // Whatever is sent is checked: the 5 GHz pair goes to the router (and turns the band on) whenever
    // its rows are shown for a router with 5 GHz, not only while its broadcast is on.
    if (sends5G()) {
        if (QString message = nameMessage(contentOf(m_name5G)); !message.isEmpty())
            return message;
        if (QString message = passwordMessage(contentOf(m_password5G)); !message.isEmpty())
            return message;
    }
    // When hidde5G is anything but 1, or KNewDevicelist is set, the form passes here. The
    // same-name and unchanged tests below apply only when hidde5G is 1.
    if (newDevicelist() || m_wirelessData.hidde5G.intValue() != 1)
        return {};
    if (sends5G() && contentOf(m_name5G) == name)
        return QStringLiteral("WiFi和5G WiFi名称不可相同");
    // Passwords are compared in decoded form against the loaded record. Example: with hidde5G 1
    // and nothing edited, the result is "WiFi参数未修改".
    bool unchanged = name == textOf(m_wirelessData.ssid_24g) && password == decodedOf(m_wirelessData.passwordBy24G);
    if (sends5G()) {
        unchanged = unchanged && contentOf(m_name5G) == textOf(m_wirelessData.ssid_5g)
            && contentOf(m_password5G) == decodedOf(m_wirelessData.passwordBy5G);
    }
    return unchanged ? QStringLiteral("WiFi参数未修改") : QString();
}

void FirstSettingWiFiViewController::sureBtnPressed()
{
    // The load is about to fill the rows (and tell whether the router has 5 GHz): its spinner says so.
    if (m_loading) {
        // Shows the spinner again, since the user may have dismissed the load's spinner while the
        // request was still out.
        showProgress(QStringLiteral("加载中"));
        return;
    }
    if (const QString message = checkMessage(); !message.isEmpty()) {
        showProgressError(message);
        return;
    }
    auto* alert = new AlertView(QStringLiteral("提示"),
                                QStringLiteral("该操作将重启Wi-Fi并导致Wi-Fi下连接的设备失去连接，是否修改"), this,
                                QStringLiteral("取消"), { QStringLiteral("确定") });
    // "确定" sends the Wi-Fi keys the user confirmed.
    QueryParams wifi;
    // The keys are gathered once, when the alert opens, and travel in its context.
    saveSubmitParam(wifi);
    alert->setContext(QVariant::fromValue(wifi));
    alert->show();
}

void FirstSettingWiFiViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Only index 1 ("确定") sends. Any other button does nothing.
    if (buttonIndex == 1)
        saveWifiData(alertView->context().value<QueryParams>());
}

void FirstSettingWiFiViewController::netState2G(QueryParams& params) const
{
    params.insert(QStringLiteral("SSID2.4G"), contentOf(m_name2G));
    params.insert(QStringLiteral("Password2.4G"), contentOf(m_password2G));
    // The broadcast is always set to "ON", whatever the router reported before.
    params.insert(QStringLiteral("BroadcatsSSID_24G"), kOn);
}

void FirstSettingWiFiViewController::netState5G(QueryParams& params) const
{
    params.insert(QStringLiteral("SSID5G"), contentOf(m_name5G));
    params.insert(QStringLiteral("Password5G"), contentOf(m_password5G));
    params.insert(QStringLiteral("BroadcatsSSID_5G"), kOn);
}

// netState2G always runs first. The 5 GHz keys come either as a copy of the 2.4 GHz pair or from
// the 5 GHz rows, and are left out otherwise.
void FirstSettingWiFiViewController::saveSubmitParam(QueryParams& params) const
{
    netState2G(params);
    if (newDevicelist()) {
        // One network on both bands, whatever the router reported.
        params.insert(QStringLiteral("SSID5G"), contentOf(m_name2G));
        params.insert(QStringLiteral("Password5G"), contentOf(m_password2G));
        params.insert(QStringLiteral("BroadcatsSSID_5G"), kOn);
    } else if (sends5G()) {
        netState5G(params);
    }
}

void FirstSettingWiFiViewController::saveWifiData(const QueryParams& wifi)
{
    // An empty set of keys sends nothing and shows no overlay.
    if (wifi.isEmpty())
        return;
    auto write = beginWrite();
    // When beginWrite yields nothing, no request is made and no overlay appears.
    if (!write)
        return;
    showLoadingView(QStringLiteral("加载中..."));
    // The keys are merged into the member itself, so they remain in m_firstParm after a failed or
    // refused send.
    for (const auto& [key, value] : wifi.pairs())
        m_firstParm.insert(key, value);
    // Both callbacks capture write, keeping it alive until the reply or the failure arrives.
    routerRequests().RouterQuickStartByPostHttpWithParams(
        m_firstParm, keepAlive([this, write](const QJsonValue& reply) { saveReplied(reply, write); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { saveFailed(); }));
}

void FirstSettingWiFiViewController::saveFailed()
{
    removeLoadingView();
    showProgressError(QStringLiteral("设置超时"));
}

void FirstSettingWiFiViewController::saveReplied(const QJsonValue& reply, const WriteToken& write)
{
    removeLoadingView();
    const std::optional<QJsonObject> result = RouterReply::wrapper(reply, QStringLiteral("retQuickStartresult"));
    // The reply counts as applied only when the "retQuickStartresult" wrapper exists and its
    // "QuickStart" reads as the integer 1.
    if (!result || HttpTool::integerValue(result->value(QStringLiteral("QuickStart"))) != 1) {
        showProgressError(QStringLiteral("设置失败"));
        return;
    }
    // Sign-in is cleared before the restart wait and again after the re-check.
    AppState::shared().routerStatus.isRouterLogin = false;
    showLoadingView(QStringLiteral("重启中..."));
    // The router restarts with its new settings: whatever the re-check finds, home reloads.
    auto waited = keepAlive([this] { removeLoadingView(); });
    // The bool result is ignored, and write stays held until the check finishes.
    auto checked = keepAlive([this, write](bool) {
        goHomeRefreshVC();
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    RouterRestartWait::start(RestartSeconds, std::move(waited), std::move(checked));
}

void FirstSettingWiFiViewController::afterConfigurationFinished(QObject*)
{
    // Leaves the wizard without sending anything.
    wizardframe::skip(this);
}
