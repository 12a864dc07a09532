/*
 * Runs the screen that lists one device's parental-control rules. The rows come from m_dataArray,
 * which the constructor and reloadListArray fill and devceName then renames with names stored on
 * the phone. ParentEditBar routes its buttons to afterConfigurationFinished, back and enterEdit.
 * In edit mode each row selection reaches changeParentLockEnergy and updates isDele. The right
 * button then gathers the marked rules into m_deleArray and sends them in one delete. Outside edit
 * mode, a row tap or "添加" pushes the rule editor with the device's whole list.
 */
#include "ParentMergeListViewController.h"

#include "EditParentControlListViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/store/SQliteManage.h"

ParentMergeListViewController::ParentMergeListViewController(const QList<ParentLockListModel>& rules)
    : m_dataArray(rules)
{ }

void ParentMergeListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The title keeps the name the main screen handed over.
    if (!m_dataArray.isEmpty()) {
        const ParentLockListModel& first = m_dataArray.first();
        // The first rule's MAC identifies the device. The main screen matches on it to decide
        // which open rule screen to refresh.
        m_phoneMac = first.mac.text();
        setTitle(first.DeviceRename.text().isEmpty() ? first.mac.text() : first.DeviceRename.text());
    }
    m_deleArray.clear();
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);

    // Both right buttons start 30 wide.
    m_bar.emplace(this, 30, [this] { enterEdit(); });
    navBarByWhiteColor();
    // Unlike on the main screen, a name stored on the phone replaces the router's name here even
    // when the router sent one.
    devceName();

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableView"));
    const QSize screen = Window::screenSize();
    table->setGeometry(0, 0, screen.width(), screen.height() - NavigationBar::TotalHeight);
    table->setBackgroundColor(Qt::white);
    table->setRowHeight(ParentControlDetailCell::Height);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setTableFooterView(new QWidget);
    m_tableView = table;
    table->reloadData();
}

void ParentMergeListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void ParentMergeListViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    dismissProgress();
    removeLoadingView();
}

void ParentMergeListViewController::devceName()
{
    for (ParentLockListModel& rule : m_dataArray) {
        const QString stored = SQliteManage::sharedInstance().devceNameByMemberDB(rule.mac.text());
        // An empty stored name leaves the router's name in place.
        if (!stored.isEmpty())
            rule.DeviceRename = stored;
    }
}

void ParentMergeListViewController::reloadListArray(const QList<ParentLockListModel>& rules)
{
    // The incoming rules replace the list along with their own isDele values, so any marks set on
    // this screen are not carried over.
    m_dataArray = rules;
    devceName();
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- bar -------------------------------------------------------------------------------------------

void ParentMergeListViewController::afterConfigurationFinished(QObject*)
{
    // In edit mode the right button is "删除", so a tap deletes.
    if (m_isEditStats) {
        deleControlList();
        return;
    }
    // m_allArrayCount counts the rules of all devices. It is set by the main screen when this
    // screen is pushed and after each reload, and lowered here after local deletes.
    if (m_allArrayCount >= RuleLimit) {
        showProgressError(QStringLiteral("家长控制规则超过限制"));
        return;
    }
    jumpToEditParentControlVC(nullptr);
}

void ParentMergeListViewController::back(QObject* sender)
{
    if (m_isEditStats)
        cancelSelected();
    else
        BaseViewController::back(sender);
}

// A null rule opens the editor to add a rule, and a given rule opens it to change that rule.
void ParentMergeListViewController::jumpToEditParentControlVC(const ParentLockListModel* rule)
{
    auto editor = std::make_shared<EditParentControlListViewController>();
    editor->setIsMergeEntry(true);
    // The editor receives all of this device's rules, not only the tapped one.
    editor->setSaveDataArray(m_dataArray);
    editor->setIsEditType(rule != nullptr);
    editor->setPhoneMac(m_phoneMac);
    if (rule)
        editor->setSelectModel(*rule);
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_LIST_PAGE"));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
}

void ParentMergeListViewController::enterEdit()
{
    m_isEditStats = true;
    // With 0 marked, the bar shows a disabled grey "删除" until a row is marked.
    m_bar->changeButtonStats(0);
    m_tableView->setEditing(true);
    m_tableView->reloadData();
}

void ParentMergeListViewController::cancelSelected()
{
    m_isEditStats = false;
    // Every mark is cleared so that the next edit starts with nothing marked.
    for (ParentLockListModel& rule : m_dataArray)
        rule.isDele = false;
    m_bar->restore();
    m_tableView->setEditing(false);
    m_tableView->reloadData();
}

int ParentMergeListViewController::markedCount() const
{
    return int(std::count_if(m_dataArray.cbegin(), m_dataArray.cend(),
                             [](const ParentLockListModel& rule) { return rule.isDele; }));
}

void ParentMergeListViewController::changeParentLockEnergy(const ParentLockListModel& model)
{
    for (ParentLockListModel& rule : m_dataArray) {
        // Rules match on both Num and MAC. The count is then taken again over the whole list, so
        // the button shows the true number even after repeated toggles.
        if (rule.Num.text() == model.Num.text() && rule.mac.text() == model.mac.text())
            rule.isDele = model.isDele;
    }
    m_bar->changeButtonStats(markedCount());
}

// ---- delete ----------------------------------------------------------------------------------------

void ParentMergeListViewController::deleControlList()
{
    QList<ParentLockListModel> chosen;
    for (const ParentLockListModel& rule : std::as_const(m_dataArray)) {
        if (rule.isDele)
            chosen.append(rule);
    }
    // With nothing marked, no request is sent.
    if (chosen.isEmpty())
        return;
    // The rules are put highest Num first before their numbers are joined.
    m_deleArray = ParentEditBar::highestFirst(chosen);
    deleItemByNetwork();
}

void ParentMergeListViewController::deleItemByNetwork()
{
    auto write = beginWrite();
    // beginWrite gives nothing while another write of this screen is still under way, and then the
    // tap is dropped. Both callbacks capture the token.
    if (!write)
        return;
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_DELETE_CONFIRM"));
    showLoadingView(QStringLiteral("删除中"));
    routerRequests().parentLockDel(
        QueryParams { { QStringLiteral("Num"), ParentEditBar::deleDeviceNum(m_deleArray) } },
        keepAlive([this, write](const QJsonValue& reply) {
            deleteReplied(RouterReply::outcome<ParentLockDelModel>(reply, &ParentLockDelModel::accessPolicyDelresult));
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            deleteReplied(ReplyOutcome<ParentLockDelModel>::transportFailure(error));
        }));
}

void ParentMergeListViewController::deleteReplied(const ReplyOutcome<ParentLockDelModel>& outcome)
{
    // On failure the marks and edit mode stay, so the user can retry.
    if (!outcome.accepted()) {
        UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_DELETE_FAIL"));
        removeLoadingView();
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_DELETE_SUCCESS"));
    removeLoadingView();
    // When every rule of the device was deleted, the screen has nothing left to show and closes.
    // Otherwise the total drops by the deleted count (7 − 2 = 5) and the bar returns to "删除" with
    // none marked.
    if (m_deleArray.size() == m_dataArray.size()) {
        popSelfAnimated(true);
    } else {
        m_allArrayCount -= int(m_deleArray.size());
        m_bar->changeButtonStats(0);
    }
    // The main screen observes this name and reloads, which in turn calls reloadListArray here
    // with the rules that remain.
    NotificationCenter::shared().post(NotificationNames::Notifi_ParenetList);
}

// ---- table -----------------------------------------------------------------------------------------

int ParentMergeListViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_dataArray.size());
}

TableViewCell* ParentMergeListViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    ParentControlDetailCell* cell = ParentControlDetailCell::cellWithTableView(tableView);
    // value() returns a default rule for a row outside the list instead of failing.
    cell->setModel(m_dataArray.value(indexPath.row));
    cell->setIsEditType(m_isEditStats);
    // The cell holds the screen as its delegate without owning it.
    cell->setDelegate(this);
    return cell;
}

std::optional<int> ParentMergeListViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return ParentControlDetailCell::Height;
}

void ParentMergeListViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // In edit mode a tap only deselects here. The range check also guards against a stale index.
    if (m_isEditStats || indexPath.row < 0 || indexPath.row >= m_dataArray.size())
        return;
    // The rule is copied into a local, so the pointer passed on stays valid for the whole call.
    const ParentLockListModel rule = m_dataArray.at(indexPath.row);
    jumpToEditParentControlVC(&rule);
}
