/*
 * Runs the energy-saving rule editor on top of the shared schedule editor. The table gets a power
 * section at index 0, and every other section goes to the base with its index shifted down by one.
 * The power is held as a router value from kPowerValues, shown through the parallel texts in
 * m_powerArray and picked in an action sheet. Saving parses the rule, checks it against the live
 * list the energy-saving screen handed in, takes a write token and sends the add or set request.
 * On success it posts a refresh and leaves after a delay, holding the token until then.
 */
#include "HealthyDateViewController.h"

#include "ScheduleRuleCheck.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"

#include <QLabel>

namespace {

// Router values for the three power choices. Index i matches the i-th text of m_powerArray and the
// i-th sheet button; powerTitle and actionSheet both rely on this.
const QStringList kPowerValues { QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25") };

// Texts that ScheduleRuleCheck shows when an added rule is refused, given in the order its
// Messages type takes them.
const ScheduleRuleCheck::Messages kAddMessages {
    QStringLiteral("健康节能最多仅能设置10条"),
    QStringLiteral("开始时间和结束时间不能相同"),
    QStringLiteral("开始时间不能大于结束时间"),
    QStringLiteral("不能设置重合的时间段"),
};

// The same texts for an edited rule; these go to checkEdit, which takes no rule limit.
const ScheduleRuleCheck::Messages kEditMessages {
    QStringLiteral("健康节能最多仅能设置10条"),
    QStringLiteral("不能设置重合的时间段"),
    QStringLiteral("开始时间不能大于结束时间"),
    QStringLiteral("不能设置重合的时间段"),
};

// Turns the shared record list into the plain tuples ScheduleRuleCheck compares: number, days,
// start and end. Null records are skipped, and a null list gives an empty result, so the check
// then sees no other rules.
QList<ScheduleRuleCheck::Rule> rulesOf(const std::shared_ptr<PowerSaveList>& rules)
{
    QList<ScheduleRuleCheck::Rule> result;
    if (!rules)
        return result;
    for (const std::shared_ptr<PowerSaveListModel>& rule : *rules) {
        if (rule)
            result.append({ rule->Num.text(), rule->Day.text(), rule->StartTime.text(), rule->EndTime.text() });
    }
    return result;
}

} // namespace

// The three titles follow kPowerValues order: 75, then 50, then 25.
HealthyDateViewController::HealthyDateViewController()
    : m_saveDataArray(std::make_shared<PowerSaveList>())
    , m_powerArray { QStringLiteral("绿色模式  功率75%"), QStringLiteral("健康模式  功率50%"),
                     QStringLiteral("睡眠模式  功率25%") }
{ }

void HealthyDateViewController::viewDidLoad()
{
    // An edit starts from the chosen record's days, period and power. An add starts at the first
    // value, "75". Both set up before the base viewDidLoad, which is called last.
    setUpEditor(m_isEditType ? QStringLiteral("编辑时间和日期") : QStringLiteral("添加时间和日期"), m_isEditType);
    if (m_isEditType) {
        loadRule(m_selectModel.Day.text(), m_selectModel.StartTime.text(), m_selectModel.EndTime.text());
        // A stored value outside kPowerValues is kept as it is. powerTitle then shows the first
        // choice, but saving sends the stored value unchanged unless the sheet is used.
        m_power = m_selectModel.Wlanstatus.text();
    } else {
        m_power = kPowerValues.first();
    }
    ScheduleRuleEditor::viewDidLoad();
}

void HealthyDateViewController::viewWillDisappear(bool animated)
{
    ScheduleRuleEditor::viewWillDisappear(animated);
    // Any loading overlay still up goes when the editor is covered or closed.
    removeLoadingView();
}

QString HealthyDateViewController::powerTitle() const
{
    const qsizetype index = kPowerValues.indexOf(m_power);
    // indexOf gives -1 for a value not offered, which maps to the first text. Example: "50" gives
    // index 1, which shows "健康模式  功率50%".
    return m_powerArray.value(index < 0 ? 0 : index);
}

// ---- table: the power row above the editor's two ---------------------------------------------------

int HealthyDateViewController::numberOfSections(TableView* tableView)
{
    // One section more than the base editor: section 0 is the power row.
    return ScheduleRuleEditor::numberOfSections(tableView) + 1;
}

TableViewCell* HealthyDateViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Sections after 0 belong to the base editor, shifted down: section 2 here is the base's
    // section 1.
    if (indexPath.section > 0)
        return ScheduleRuleEditor::cellForRowAtIndexPath(tableView, IndexPath { indexPath.section - 1, indexPath.row });
    // The pooled row is made once, with its more icon. The text is set on every call, because a
    // reused row still shows its old text.
    TableViewCell* cell = tableView->dequeueReusableCell(PowerCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, PowerCellIdentifier);
        auto* more = new ImageView(QStringLiteral("icon_more"));
        more->setObjectName(QStringLiteral("icon_more"));
        more->resize(32, 32);
        cell->setAccessoryView(more);
    }
    cell->textLabel()->setTextFormat(Qt::PlainText);
    cell->textLabel()->setText(powerTitle());
    return cell;
}

std::optional<int> HealthyDateViewController::heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == 0)
        return PowerRowHeight;
    return ScheduleRuleEditor::heightForRowAtIndexPath(tableView, IndexPath { indexPath.section - 1, indexPath.row });
}

QWidget* HealthyDateViewController::viewForHeaderInSection(TableView* tableView, int section)
{
    // Section 0 borrows the base's first header and relabels it. Every other section uses the base
    // header one index lower.
    QWidget* header = ScheduleRuleEditor::viewForHeaderInSection(tableView, section > 0 ? section - 1 : 0);
    if (section == 0) {
        // A base header without a QLabel is returned unchanged.
        if (auto* label = header->findChild<QLabel*>()) {
            label->setText(QStringLiteral("   无线功率设置"));
            label->setObjectName(QStringLiteral("powerHeader"));
        }
    }
    return header;
}

void HealthyDateViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The row is deselected at once; only the power row, in section 0, does anything.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0)
        onActionSheet();
}

void HealthyDateViewController::onActionSheet()
{
    // The sheet lists the three titles, so the index the sheet reports matches kPowerValues.
    auto* sheet = new ActionSheet(QStringLiteral("节能模式"), this, QStringLiteral("取消"), QString(), m_powerArray);
    sheet->show();
}

void HealthyDateViewController::actionSheet(ActionSheet* sheet, int buttonIndex)
{
    // Cancel, and any index outside the three choices, leave the power unchanged.
    if (buttonIndex == sheet->cancelButtonIndex() || buttonIndex < 0 || buttonIndex >= kPowerValues.size())
        return;
    m_power = kPowerValues.at(buttonIndex);
    // Only a power row already on screen is updated here. Otherwise cellForRowAtIndexPath sets the
    // text the next time the row is built.
    if (TableView* table = tableView()) {
        if (TableViewCell* cell = table->cellForRowAtIndexPath(IndexPath { 0, 0 }))
            cell->textLabel()->setText(powerTitle());
    }
}

// ---- save ------------------------------------------------------------------------------------------

std::optional<QString> HealthyDateViewController::addHealthyTimeRule() const
{
    // An added rule has no router number yet, so an empty Num is passed. RuleLimit goes only to
    // the add check.
    return ScheduleRuleCheck::checkAdd({ QString(), day(), startTime(), endTime() }, rulesOf(m_saveDataArray),
                                       RuleLimit, kAddMessages);
}

std::optional<QString> HealthyDateViewController::editHealthyTimeRule() const
{
    // The edited rule carries its own router number together with the new days and period, and no
    // limit is passed.
    return ScheduleRuleCheck::checkEdit({ m_selectModel.Num.text(), day(), startTime(), endTime() },
                                        rulesOf(m_saveDataArray), kEditMessages);
}

void HealthyDateViewController::afterConfigurationFinished(QObject*)
{
    // Parsing runs before both the check and the request, and both read day(), startTime() and
    // endTime().
    parseTimeRule();
    const std::optional<QString> refused = m_isEditType ? editHealthyTimeRule() : addHealthyTimeRule();
    // A refused rule shows the check's message and sends nothing.
    if (refused) {
        showProgressError(*refused);
        return;
    }
    auto write = beginWrite();
    // beginWrite gives nothing while an earlier write is still held, so no request goes out.
    if (!write)
        return;
    if (m_isEditType) {
        UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_MODIFY"));
        setPowerForNetWork(write);
    } else {
        UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_ADD"));
        addPowerForNetWork(write);
    }
}

void HealthyDateViewController::addPowerForNetWork(const WriteToken& write)
{
    showLoadingView(QStringLiteral("添加中"));
    // Both callbacks go through keepAlive and capture the write token, so the token lives until a
    // reply is handled.
    routerRequests().RouterAddPowerGetHttpWithParams(
        QueryParams { { QStringLiteral("Day"), day() },
                      { QStringLiteral("StartTime"), startTime() },
                      { QStringLiteral("EndTime"), endTime() },
                      { QStringLiteral("Wlanstatus"), m_power } },
        keepAlive([this, write](const QJsonValue& reply) {
            addReplied(
                RouterReply::outcome<PowerSaveAddResultModel>(reply, &PowerSaveAddResultModel::PowerSaveAddresult),
                write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            // A transport error becomes an outcome of kind TransportFailure, which addReplied
            // shows as "添加超时".
            addReplied(ReplyOutcome<PowerSaveAddResultModel>::transportFailure(error), write);
        }));
}

void HealthyDateViewController::addReplied(const ReplyOutcome<PowerSaveAddResultModel>& outcome,
                                           const WriteToken& write)
{
    // On success the token passes to popVcNotiRefresh, which keeps it until the way back.
    if (outcome.accepted()) {
        popVcNotiRefresh(write);
        UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_ADD_SUCCESS"));
        return;
    }
    // On failure the editor stays open with the overlay removed. The message depends on the
    // outcome: "添加超时" for a transport failure, otherwise "添加失败".
    removeLoadingView();
    showProgressError(outcome.kind == ReplyKind::TransportFailure ? QStringLiteral("添加超时")
                                                                  : QStringLiteral("添加失败"));
    UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_ADD_FAIL"));
}

void HealthyDateViewController::setPowerForNetWork(const WriteToken& write)
{
    showLoadingView(QStringLiteral("正在提交..."));
    routerRequests().RouterEditPowerGetHttpWithParams(
        QueryParams { { QStringLiteral("Num"), m_selectModel.Num.text() },
                      { QStringLiteral("Day"), day() },
                      { QStringLiteral("StartTime"), startTime() },
                      { QStringLiteral("EndTime"), endTime() },
                      { QStringLiteral("Wlanstatus"), m_power } },
        keepAlive([this, write](const QJsonValue& reply) {
            // Unlike the add reply, the set reply is read under PowerSaveSetresult, with sign-in
            // not checked and under setWrapperKey.
            setReplied(RouterReply::outcome<PowerSaveAddResultModel>(
                           reply, &PowerSaveAddResultModel::PowerSaveSetresult, RouterReply::SignIn::NotChecked,
                           PowerSaveAddResultModel::setWrapperKey),
                       write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            setReplied(ReplyOutcome<PowerSaveAddResultModel>::transportFailure(error), write);
        }));
}

void HealthyDateViewController::setReplied(const ReplyOutcome<PowerSaveAddResultModel>& outcome,
                                           const WriteToken& write)
{
    if (outcome.accepted()) {
        UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_MODIFY_SUCCESS"));
        popVcNotiRefresh(write);
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("HEALTH_RULE_MODIFY_FAIL"));
    // The failure path mirrors addReplied, with "修改超时" or "修改失败".
    removeLoadingView();
    showProgressError(outcome.kind == ReplyKind::TransportFailure ? QStringLiteral("修改超时")
                                                                  : QStringLiteral("修改失败"));
}

void HealthyDateViewController::popVcNotiRefresh(const WriteToken& write)
{
    // Notifi_HealthyEnergy makes the energy-saving screen reload its list at once. The overlay
    // stays for ReturnDelayMs before the pop.
    NotificationCenter::shared().post(NotificationNames::Notifi_HealthyEnergy);
    // The save ends with the way back: until then a second "保存" sends nothing.
    after(ReturnDelayMs, [this, write] {
        removeLoadingView();
        popSelfAnimated(true);
    });
}
