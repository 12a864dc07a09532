/*
 * Runs the parental-control main screen: one switch row, then one row per device that has rules.
 * parentLockListByNetWork loads the router's rules into m_rawArray, and cardingResultArray keeps
 * the first rule of each MAC in m_dataArray as that device's row and flags the rest isMerge.
 * listReplied then names the rows, reads the switch state, shows or hides the empty view and the
 * bar buttons, and refreshes any open rule screen of a listed device. The switch, add, edit and
 * delete actions go through the shared ParentEditBar. After a delete the list reloads and edit
 * mode ends after a delay.
 */
#include "ParentViewController.h"

#include "AddParentControlListViewController.h"
#include "ParentMergeListViewController.h"
#include "SwitchTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/ModelMapper.h"
#include "service/store/SQliteManage.h"

#include <QJsonArray>
#include <QLabel>

namespace {

constexpr int kPictureSide = 100;

} // namespace

ParentViewController::ParentViewController() = default;

ParentViewController::~ParentViewController()
{
    // The observer is removed here as well as in didLeaveStack, because its callback captures
    // this.
    NotificationCenter::shared().removeObserver(this);
}

void ParentViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("家长控制"));
    // All three lists start empty before the first load.
    m_rawArray->clear();
    m_dataArray.clear();
    m_deleArray.clear();
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);

    // The right buttons start 40 wide. "编辑" stays hidden until hasItemList finds rows to edit.
    m_bar.emplace(this, ParentEditBar::DeleteWidth, [this] { enterEdit(); });
    m_bar->editBtn()->hide();
    navBarByWhiteColor();

    m_switchModel->title = SwitchTableViewCell::ParentControlTitle;
    m_switchModel->content = QStringLiteral("打开家长控制开关,可设置禁止小孩上网的时间");
    // The switch shows on until the router's answer says otherwise.
    m_switchModel->isOpen = true;

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableView"));
    const QSize screen = Window::screenSize();
    table->setGeometry(0, 0, screen.width(), screen.height() - NavigationBar::TotalHeight);
    table->setBackgroundColor(Qt::white);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // The reply arrives later through listReplied, which fills the rows, the switch state and the
    // empty view's visibility.
    parentLockListByNetWork();
    createHasView();
    table->setTableFooterView(new QWidget);
    table->reloadData();
    // This name is posted after a rule screen's delete, and the screen then refreshes.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_ParenetList, this,
                                             [this](const QVariant&) { freshenTableview(); });
}

void ParentViewController::createHasView()
{
    const QSize screen = Window::screenSize();
    auto* holder = new QWidget(view());
    holder->setObjectName(QStringLiteral("hasView"));
    // This centres the 100-point picture in the area below the bar. The holder is 125 tall: the
    // picture, a 5-point gap and a 20-point line of text.
    const int top = (screen.height() - NavigationBar::TotalHeight - kPictureSide) / 2;
    holder->setGeometry(0, top, screen.width(), kPictureSide + 5 + 20);
    // Touches pass through the holder to the table beneath it.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* picture = new ImageView(QStringLiteral("no_device"), holder);
    picture->setObjectName(QStringLiteral("noDeviceImg"));
    picture->setGeometry((screen.width() - kPictureSide) / 2, 0, kPictureSide, kPictureSide);
    auto* text = new QLabel(QStringLiteral("暂无设备"), holder);
    text->setObjectName(QStringLiteral("noDeviceText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(SystemFont::ofSize(14));
    text->setAlignment(Qt::AlignCenter);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, QColor(145, 145, 145));
    text->setPalette(grey);
    text->setGeometry(0, kPictureSide + 5, screen.width(), 20);
    // The holder is raised above the table, which was created first.
    holder->raise();
    m_hasView = holder;
}

void ParentViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void ParentViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    dismissProgress();
    removeLoadingView();
}

void ParentViewController::didLeaveStack()
{
    BaseViewController::didLeaveStack();
    // Once the screen leaves the navigation stack, no notification reloads it.
    NotificationCenter::shared().removeObserver(this);
}

// ---- load ------------------------------------------------------------------------------------------

void ParentViewController::parentLockListByNetWork()
{
    // The rows stay until a reply replaces them, so a failed reload never shows rows the list lost.
    showLoadingView(QStringLiteral("加载中..."));
    routerRequests().parentLockList(
        QueryParams {}, keepAlive([this](const QJsonValue& reply) {
            // The router's answer is unwrapped at wrapperKey before the list and status are read.
            listReplied(RouterReply::wrapperOutcome(reply, QLatin1String(ParentLockListModel::wrapperKey)));
        }),
        keepAlive([this](const std::optional<HttpTool::Error>& error) {
            listReplied(ReplyOutcome<QJsonObject>::transportFailure(error));
        }));
}

void ParentViewController::listReplied(const ReplyOutcome<QJsonObject>& outcome)
{
    removeLoadingView();
    // Whatever the failure, the user hears of it; the screen keeps what it showed (before any list, the
    // empty view).
    if (outcome.kind == ReplyKind::TransportFailure || !outcome.record) {
        showProgressError(QStringLiteral("网络异常"));
        return;
    }
    const QJsonObject& info = *outcome.record;
    // Neither rules nor switch state (a router whose sign-in has lapsed answers so), or a sign-in the
    // router says is gone: showing that as "off, no rules" would be wrong, so it counts as a failed read.
    const bool signedOut = RouterReply::hasSignInMember(info) && !RouterReply::isSignedIn(info);
    if (signedOut
        || (!info.contains(QLatin1String(ParentLockListModel::listKey))
            && !info.contains(QLatin1String(ParentLockListModel::statusKey)))) {
        showProgressError(QStringLiteral("网络异常"));
        return;
    }
    *m_rawArray
        = ModelMapper::mutableArrayOfClass<ParentLockListModel>(info.value(QLatin1String(ParentLockListModel::listKey)))
              .value_or(QList<ParentLockListModel>());
    // Grouping has to come before devceName, which names only the grouped rows.
    cardingResultArray();
    devceName();
    // Any status other than 1 reads as off.
    m_switchModel->isOpen = ReplyValue(info.value(QLatin1String(ParentLockListModel::statusKey))).intValue() == 1;
    hasItemList();
    // Open rule screens refresh from the new raw list before this table reloads.
    notifiReloadMergeVC();
    m_tableView->reloadData();
}

void ParentViewController::cardingResultArray()
{
    m_dataArray.clear();
    // Example: rules for MACs A, B, A give the rows A and B, in order of first appearance. The
    // second A rule is flagged isMerge in m_rawArray and gets no row of its own.
    for (ParentLockListModel& rule : *m_rawArray) {
        const bool known
            = std::any_of(m_dataArray.cbegin(), m_dataArray.cend(),
                          [&rule](const ParentLockListModel& row) { return row.mac.text() == rule.mac.text(); });
        if (known)
            rule.isMerge = true;
        else
            m_dataArray.append(rule);
    }
}

void ParentViewController::devceName()
{
    for (ParentLockListModel& row : m_dataArray) {
        const QString stored = SQliteManage::sharedInstance().devceNameByMemberDB(row.mac.text());
        // A name from the router wins.
        if (!stored.isEmpty() && row.DeviceRename.text().isEmpty())
            row.DeviceRename = stored;
    }
}

void ParentViewController::hasItemList()
{
    const bool open = m_switchModel->isOpen;
    // With the switch off, the add button is hidden.
    m_bar->rightBtn()->setHidden(!open);
    // Rows show only when the switch is on and at least one device has rules. Otherwise the empty
    // view shows, even when rules exist but the switch is off.
    const bool rows = open && !m_dataArray.isEmpty();
    m_hasView->setVisible(!rows);
    // In edit mode the bar shows "取消" and "删除" only.
    m_bar->editBtn()->setVisible(rows && !m_isEditStats);
    m_tableView->reloadData();
}

void ParentViewController::notifiReloadMergeVC()
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    // Every rule screen on the stack is checked. One whose MAC matches no row keeps the rules it
    // had.
    for (const std::shared_ptr<ViewController>& screen : nav->viewControllers()) {
        auto* rules = qobject_cast<ParentMergeListViewController*>(screen.get());
        if (!rules)
            continue;
        for (const ParentLockListModel& row : std::as_const(m_dataArray)) {
            if (row.mac.text() == rules->phoneMac()) {
                // The total is the count of all rules of all devices, which the rule screen checks
                // against its limit.
                rules->setAllArrayCount(int(m_rawArray->size()));
                rules->reloadListArray(deviceRuleList(*m_rawArray, row));
                break;
            }
        }
    }
}

QList<ParentLockListModel> ParentViewController::deviceRuleList(const QList<ParentLockListModel>& rules,
                                                                const ParentLockListModel& row)
{
    // The row's own rule comes first, followed by the device's other rules. A rule with the row's
    // Num is skipped so that it is not listed twice. Example: for row Num 3 and that MAC's rules
    // 3, 5 and 7, the result is 3, 5, 7.
    QList<ParentLockListModel> list { row };
    const int num = row.Num.intValue();
    for (const ParentLockListModel& rule : rules) {
        if (rule.mac.text() == row.mac.text() && rule.Num.intValue() != num)
            list.append(rule);
    }
    return list;
}

// ---- switch ----------------------------------------------------------------------------------------

void ParentViewController::changeSwitchBtn()
{
    // This sends the state the switch model holds. Every failure path below sets it back to the
    // opposite.
    openParentLock(m_switchModel->isOpen);
}

void ParentViewController::openParentLock(bool on)
{
    auto write = beginWrite();
    if (!write) {
        // The flip is not sent: the switch shows the state the router has.
        m_switchModel->isOpen = !on;
        hasItemList();
        return;
    }
    UsageAnalyticsClient::event(on ? QStringLiteral("PARENT_TURN_ON") : QStringLiteral("PARENT_TURN_OFF"));
    showLoadingView(on ? QStringLiteral("正在开启中") : QStringLiteral("正在关闭中"));
    routerRequests().parentLockSet(
        QueryParams {
            { QLatin1String(ParentLockListModel::statusKey), on ? QStringLiteral("1") : QStringLiteral("0") } },
        keepAlive([this, on, write](const QJsonValue& reply) {
            switchReplied(
                on, RouterReply::outcome<ParentLockModifyModel>(reply, &ParentLockModifyModel::accessPolicySetresult));
        }),
        keepAlive([this, on, write](const std::optional<HttpTool::Error>& error) {
            switchReplied(on, ReplyOutcome<ParentLockModifyModel>::transportFailure(error));
        }));
}

void ParentViewController::switchReplied(bool on, const ReplyOutcome<ParentLockModifyModel>& outcome)
{
    const QString turn = on ? QStringLiteral("PARENT_TURN_ON") : QStringLiteral("PARENT_TURN_OFF");
    if (outcome.accepted()) {
        removeLoadingView();
        hasItemList();
        // The toast shows only while the screen is still on the stack.
        if (isOnStack())
            Toast::makeToast(on ? QStringLiteral("家长控制已开启") : QStringLiteral("家长控制已关闭"));
        UsageAnalyticsClient::event(turn + QStringLiteral("_SUCCESS"));
        return;
    }
    UsageAnalyticsClient::event(turn + QStringLiteral("_FAIL"));
    removeLoadingView();
    // There are three messages: one for a transport failure, one for a reply the router refused,
    // and one for a reply with no readable record.
    if (outcome.kind == ReplyKind::TransportFailure)
        showProgressError(QStringLiteral("网络异常"));
    else
        showProgressError(outcome.record ? QStringLiteral("操作失败，无法执行该操作") : QStringLiteral("路由器无响应"));
    // The router kept its state: so does the switch.
    m_switchModel->isOpen = !on;
    hasItemList();
}

// ---- bar, add and open -----------------------------------------------------------------------------

void ParentViewController::afterConfigurationFinished(QObject*)
{
    if (m_isEditStats)
        deleControlList();
    else
        addRule();
}

void ParentViewController::back(QObject* sender)
{
    if (m_isEditStats)
        cancelSelected();
    else
        BaseViewController::back(sender);
}

void ParentViewController::addRule()
{
    // The limit counts every rule of every device, merged ones included, not the rows.
    if (m_rawArray->size() >= RuleLimit) {
        showProgressError(TooManyRules);
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("PARENT_DEVICE_LIST"));
    auto picker = std::make_shared<AddParentControlListViewController>();
    // The picker receives m_rawArray, which holds all the rules.
    picker->setSavaArray(m_rawArray);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
}

void ParentViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Section 0 is the switch row. In edit mode a tap only deselects, and out-of-range rows are
    // ignored.
    if (indexPath.section != 1 || m_isEditStats || indexPath.row < 0 || indexPath.row >= m_dataArray.size())
        return;
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_MODIFYPAGE"));
    auto rules
        = ParentMergeListViewController::initWithRawList(deviceRuleList(*m_rawArray, m_dataArray.at(indexPath.row)));
    rules->setAllArrayCount(int(m_rawArray->size()));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(rules, true);
}

// ---- edit mode and delete --------------------------------------------------------------------------

void ParentViewController::enterEdit()
{
    m_isEditStats = true;
    m_bar->changeButtonStats(0);
    m_tableView->setEditing(true);
    m_tableView->reloadData();
}

void ParentViewController::changeParentLockEnergy(const ParentLockListModel& model)
{
    int marked = 0;
    for (ParentLockListModel& row : m_dataArray) {
        // Rows match by MAC alone, since each device has one row. The count is taken over all rows
        // on each call.
        if (row.mac.text() == model.mac.text())
            row.isDele = model.isDele;
        marked += row.isDele ? 1 : 0;
    }
    m_bar->changeButtonStats(marked);
}

void ParentViewController::deleControlList()
{
    QList<ParentLockListModel> chosen;
    // A marked device brings every one of its rules, merged ones included. Example: device A is
    // marked with rules Num 2 and 6, so both are chosen and sent as 6, then 2.
    for (const ParentLockListModel& rule : std::as_const(*m_rawArray)) {
        const bool marked
            = std::any_of(m_dataArray.cbegin(), m_dataArray.cend(), [&rule](const ParentLockListModel& row) {
                  return row.isDele && row.mac.text() == rule.mac.text();
              });
        if (marked)
            chosen.append(rule);
    }
    if (chosen.isEmpty())
        return;
    m_deleArray = ParentEditBar::highestFirst(chosen);
    deleItemByNetwork();
}

void ParentViewController::deleItemByNetwork()
{
    // With the switch off, the delete is refused with SwitchedOff before any write starts.
    if (!m_switchModel->isOpen) {
        showProgressError(SwitchedOff);
        return;
    }
    auto write = beginWrite();
    if (!write)
        return;
    showLoadingView(QStringLiteral("删除中"));
    const QString numbers = ParentEditBar::deleDeviceNum(m_deleArray);
    UsageAnalyticsClient::event(QStringLiteral("PARENT_DEVICE_DELETE_CONFIRM"));
    routerRequests().parentLockDel(
        QueryParams { { QStringLiteral("Num"), numbers } }, keepAlive([this, write](const QJsonValue& reply) {
            deleteReplied(RouterReply::outcome<ParentLockDelModel>(reply, &ParentLockDelModel::accessPolicyDelresult),
                          write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            deleteReplied(ReplyOutcome<ParentLockDelModel>::transportFailure(error), write);
        }));
}

// The token arrives with the reply so that the delayed cancel below can capture it.
void ParentViewController::deleteReplied(const ReplyOutcome<ParentLockDelModel>& outcome, const WriteToken& write)
{
    removeLoadingView();
    // On failure, edit mode and the marks stay so that the user can retry.
    if (!outcome.accepted()) {
        UsageAnalyticsClient::event(QStringLiteral("PARENT_DEVICE_DELETE_FAIL"));
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("PARENT_DEVICE_DELETE_SUCCESS"));
    // The reload also refreshes any open rule screens. cancelSelected runs after LeaveEditDelayMs
    // while still holding the token.
    parentLockListByNetWork();
    // The delete ends when the screen has left edit mode.
    after(LeaveEditDelayMs, [this, write] { cancelSelected(); });
}

void ParentViewController::cancelSelected()
{
    m_isEditStats = false;
    for (ParentLockListModel& row : m_dataArray)
        row.isDele = false;
    m_bar->restore();
    m_tableView->setEditing(false);
    m_tableView->reloadData();
    // With no rows left, "编辑" stays hidden even though restore showed it.
    if (m_dataArray.isEmpty())
        m_bar->editBtn()->hide();
}

// ---- table -----------------------------------------------------------------------------------------

int ParentViewController::numberOfSections(TableView*)
{
    // The second section exists under the same condition hasItemList uses to hide the empty view.
    return m_switchModel->isOpen && !m_dataArray.isEmpty() ? 2 : 1;
}

int ParentViewController::numberOfRowsInSection(TableView*, int section)
{
    // Section 0 holds only the switch row.
    return section == 0 ? 1 : int(m_dataArray.size());
}

TableViewCell* ParentViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        SwitchTableViewCell* cell = SwitchTableViewCell::cellWithTableView(tableView);
        cell->setDelegate(this);
        cell->setModel(m_switchModel);
        return cell;
    }
    ParentControlListCell* cell = ParentControlListCell::cellWithTableView(tableView);
    cell->setModel(m_dataArray.value(indexPath.row));
    cell->setIsEditType(m_isEditStats);
    cell->setDelegate(this);
    // The state text is taken from all the raw rules, so a merged rule of the device can also mark
    // it blocked.
    cell->allowNetWorkTime(*m_rawArray);
    return cell;
}

std::optional<int> ParentViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    // The switch row uses SwitchRowHeight, and device rows use the list cell's 51 points.
    return indexPath.section == 0 ? SwitchRowHeight : ParentControlListCell::Height;
}
