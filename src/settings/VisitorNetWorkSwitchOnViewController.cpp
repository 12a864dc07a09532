/*
 * Drives the guest-network screen. It loads the router's guest settings into a VisitorNetworkForm,
 * shows only the switch section while the switch is off and every section while it is on, and
 * sends the form after a confirmation. m_loadsOut counts loads in flight and blocks saving while
 * any is out. The save button sits in a holder in the navigation bar, and its visibility follows
 * isVisitorSwitchOn. Both alerts store the query pairs built when they open in their context, and
 * alertView sends those pairs, so later form changes do not alter what is sent. A successful send
 * ends in RouterRestartWait and a return home.
 */
#include "VisitorNetWorkSwitchOnViewController.h"

#include "SettingWiFiCell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/router/VisitorResultModel.h"

namespace {

// Shared by a failed load, a refused load record and an unanswered save.
const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 30;

} // namespace

VisitorNetWorkSwitchOnViewController::VisitorNetWorkSwitchOnViewController() = default;

Button* VisitorNetWorkSwitchOnViewController::rightBtn() const
{
    // The QPointer reads null once the button has gone with its holder.
    return m_rightBtn.data();
}

VisitorNetWorkSwitchOnViewController::~VisitorNetWorkSwitchOnViewController()
{
    // Removes the Notifi_Visitor observer, which stays registered for the screen's whole life.
    NotificationCenter::shared().removeObserver(this);
}

void VisitorNetWorkSwitchOnViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("访客网络"));

    // The screen's own save button, hidden until the switch is on. The bar shows its items afresh at
    // each refresh, so the button hides inside a holder of its own.
    auto* holder = new QWidget;
    holder->resize(kButtonWidth, kButtonHeight);
    auto* button = new Button(holder);
    button->setObjectName(QStringLiteral("navRightButton"));
    button->setGeometry(0, 0, kButtonWidth, kButtonHeight);
    button->setText(QStringLiteral("保存"));
    button->setTitleColor(themeOrange());
    button->setFont(SystemFont::ofSize(14));
    button->setContentAlignment(Qt::AlignRight);
    button->hide();
    // Passes the button as sender; afterConfigurationFinished ignores it.
    connect(button, &Button::clicked, this, [this, button] { afterConfigurationFinished(button); });
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(holder));
    m_rightBtn = button;

    createNavLeftBtnByOrangeColor();
    // The rows are built before the table's first reload, so it has something to show while the
    // load runs.
    m_form.buildRows();

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    // Each row draws its own line.
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    table->reloadData();
    getVisitorInfo();

    // Only a screen still on its stack reloads.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_Visitor, this, [this](const QVariant&) {
        if (isOnStack())
            getVisitorInfo();
    });
}

void VisitorNetWorkSwitchOnViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void VisitorNetWorkSwitchOnViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    dismissProgress();
    removeLoadingView();
}

void VisitorNetWorkSwitchOnViewController::reloadTable()
{
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- loading ------------------------------------------------------------------------------------------

void VisitorNetWorkSwitchOnViewController::getVisitorInfo()
{
    // Counted before the request, and each callback decrements once, so overlapping loads from
    // notifications keep the count above zero until all have answered.
    ++m_loadsOut;
    showProgress(QStringLiteral("加载中"));
    routerRequests().RouterVisitorNetworkInfoGetHttpWithParams(std::nullopt, keepAlive([this](const QJsonValue& reply) {
                                                                   --m_loadsOut;
                                                                   loadReplied(reply);
                                                               }),
                                                               keepAlive([this](const std::optional<HttpTool::Error>&) {
                                                                   --m_loadsOut;
                                                                   showProgressError(kNoConnection);
                                                               }));
}

void VisitorNetWorkSwitchOnViewController::loadReplied(const QJsonValue& reply)
{
    const std::optional<VisitorModel> record = RouterReply::record<VisitorModel>(reply);
    // A record whose alreadyLogin is not 1 counts as no connection; the form and button keep their
    // previous state.
    if (!record || record->alreadyLogin.intValue() != 1) {
        showProgressError(kNoConnection);
        return;
    }
    dismissProgress();
    m_form.load(*record);
    // The button may already be gone with its holder, hence the null check.
    if (m_rightBtn)
        m_rightBtn->setVisible(m_form.isVisitorSwitchOn);
    reloadTable();
}

// ---- the form -----------------------------------------------------------------------------------------

int VisitorNetWorkSwitchOnViewController::numberOfSections(TableView*)
{
    // While the switch is off only the first section shows; with three sections in temp, an off
    // switch still gives 1.
    return m_form.isVisitorSwitchOn ? int(m_form.temp.size()) : 1;
}

int VisitorNetWorkSwitchOnViewController::numberOfRowsInSection(TableView*, int section)
{
    return int(m_form.temp.value(section).size());
}

TableViewCell* VisitorNetWorkSwitchOnViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                           const IndexPath& indexPath)
{
    SettingWiFiCell* cell = SettingWiFiCell::cellWithTableView(tableView);
    cell->setBfo(m_form.temp.value(indexPath.section).value(indexPath.row));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    return cell;
}

std::optional<int> VisitorNetWorkSwitchOnViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const VisitorNetworkForm::Row row = m_form.temp.value(indexPath.section).value(indexPath.row);
    return row ? std::optional(row->cellHeight) : std::nullopt;
}

void VisitorNetWorkSwitchOnViewController::visitorNetworkSelectBtn()
{
    const bool wasOn = m_form.isVisitorSwitchOn;
    // The switch flips in the form at once. Only turning off a network that was on at the last
    // load asks first.
    m_form.isVisitorSwitchOn = !wasOn;
    if (wasOn && m_form.isInitVisitorSwitchOn) {
        auto* alert = new AlertView(QStringLiteral("提示"),
                                    QStringLiteral("开关访客网络需要重启无线网络，时长约一分钟，是否继续？"), this,
                                    QStringLiteral("取消"), { QStringLiteral("确定") });
        // The tag lets alertView tell this question apart from the save confirmation, which sets
        // no tag.
        alert->setTag(SwitchOffAlertTag);
        // "确定" sends it off as asked, whatever a reload does to the form meanwhile.
        alert->setContext(QVariant::fromValue(m_form.saveParams()));
        alert->show();
        return;
    }
    // Every other case: the button and the switch row follow the form, and nothing is sent.
    refreshTabelView();
}

void VisitorNetWorkSwitchOnViewController::refreshTabelView()
{
    if (m_rightBtn)
        m_rightBtn->setVisible(m_form.isVisitorSwitchOn);
    // switchRow may be null, and then only the button and the table update.
    if (const VisitorNetworkForm::Row row = m_form.switchRow())
        row->isBtnSelect = m_form.isVisitorSwitchOn;
    reloadTable();
}

// ---- saving -------------------------------------------------------------------------------------------

void VisitorNetWorkSwitchOnViewController::afterConfigurationFinished(QObject*)
{
    // The load is about to rebuild the form: its spinner says so.
    if (m_loadsOut > 0) {
        showProgress(QStringLiteral("加载中"));
        return;
    }
    const QString message = m_form.saveCheck();
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("该操作将导致路由器重启，时长约一分钟，是否确定修改？"),
                        this, QStringLiteral("取消"), { QStringLiteral("确定") });
    // The pairs are fixed when the alert opens.
    alert->setContext(QVariant::fromValue(m_form.saveParams()));
    alert->show();
}

void VisitorNetWorkSwitchOnViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Any button other than 0 ("取消") sends, for either alert; the tag matters only on cancel.
    if (buttonIndex != 0) {
        setVisitorNetworkInfo(alertView->context().value<QueryParams>());
        return;
    }
    if (alertView->tag() == SwitchOffAlertTag) {
        // Back to the router's state as last loaded: the switch was on before the tap, unless a reload
        // has shown it otherwise meanwhile.
        m_form.isVisitorSwitchOn = m_form.isInitVisitorSwitchOn;
        refreshTabelView();
    }
}

void VisitorNetWorkSwitchOnViewController::setVisitorNetworkInfo(const QueryParams& params)
{
    // An empty set of pairs sends nothing and takes no write token.
    if (params.isEmpty())
        return;
    auto write = beginWrite();
    if (!write)
        return;
    // STATUS picks the event name; if it is absent it counts as OFF, giving
    // VISITOR_TURN_OFF_CONFIRM.
    const QString onOff = params.value(QStringLiteral("STATUS")).value_or(QStringLiteral("OFF"));
    UsageAnalyticsClient::event(QStringLiteral("VISITOR_TURN_%1_CONFIRM").arg(onOff));
    showLoadingView(QStringLiteral("加载中..."));
    routerRequests().SettingVisitorNetworkInfoGetHttpWithParams(
        params, keepAlive([this, onOff, write](const QJsonValue& reply) {
            const auto outcome
                = RouterReply::outcome<VisitorResultModel>(reply, &VisitorResultModel::guestNetworkresult);
            // Answered, with saved true only when the outcome is accepted.
            saveReplied(onOff, true, outcome.accepted(), write);
        }),
        keepAlive(
            [this, onOff, write](const std::optional<HttpTool::Error>&) { saveReplied(onOff, false, false, write); }));
}

void VisitorNetWorkSwitchOnViewController::saveReplied(const QString& onOff, bool answered, bool saved,
                                                       const WriteToken& write)
{
    // Removed first, so the overlay is gone on every branch.
    removeLoadingView();
    if (!saved) {
        UsageAnalyticsClient::event(QStringLiteral("VISITOR_TURN_%1_SEND_FAIL").arg(onOff));
        // A refusal and no answer get different texts, but the same fail event.
        showProgressError(answered ? QStringLiteral("设置失败") : kNoConnection);
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("VISITOR_TURN_%1_SEND_SUCCESS").arg(onOff));
    showLoadingView(QStringLiteral("重启中..."));
    // Whether the router answered the re-check or not, the phone may now be on another network: the
    // sign-in is gone either way, and home reloads what it shows.
    auto waited = keepAlive([this] { removeLoadingView(); });
    // Ignores the re-check's result; the token is held until home has been shown.
    auto checked = keepAlive([this, write](bool) {
        goHomeRefreshVC();
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    // Waits RestartSeconds (25 s); waited ends the overlay and checked follows the re-check.
    RouterRestartWait::start(RestartSeconds, std::move(waited), std::move(checked));
}
