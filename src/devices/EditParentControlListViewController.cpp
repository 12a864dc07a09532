/*
 * Checks a new or changed parental-control rule against the device's other rules, sends it to the
 * router, and on success returns to an earlier screen. "保存" comes in through
 * afterConfigurationFinished, which parses the picked times, runs the add or edit check and takes
 * a write token. The add or modify request then reports to addReplied or modifyReplied, which hand
 * any accepted reply to popVcNotiRefresh. The token is captured by every callback and by the
 * delayed return, so the save stays out until the screen goes back or a failure is shown.
 */
#include "EditParentControlListViewController.h"

#include "AddParentControlListViewController.h"
#include "ScheduleRuleCheck.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"

namespace {

// Entries follow the order of ScheduleRuleCheck::Messages; the same overlap text fills the second
// and fourth slots, so those two checks show one message.
const ScheduleRuleCheck::Messages kMessages {
    QStringLiteral("家长控制最多仅能设置10条"),
    QStringLiteral("不能设置重合的时间段"),
    QStringLiteral("开始时间不能大于结束时间"),
    QStringLiteral("不能设置重合的时间段"),
};

// Copies each listed rule's Num, Day, StartTime and EndTime, in list order, into the shape the
// checks take.
QList<ScheduleRuleCheck::Rule> rulesOf(const QList<ParentLockListModel>& rules)
{
    QList<ScheduleRuleCheck::Rule> result;
    for (const ParentLockListModel& rule : rules)
        result.append({ rule.Num.text(), rule.Day.text(), rule.StartTime.text(), rule.EndTime.text() });
    return result;
}

} // namespace

EditParentControlListViewController::EditParentControlListViewController() = default;

void EditParentControlListViewController::viewDidLoad()
{
    // The title and mode are set, and in edit mode the chosen rule's day and times are loaded,
    // before the base class's own viewDidLoad runs.
    setUpEditor(m_isEditType ? QStringLiteral("编辑时间和日期") : QStringLiteral("添加时间和日期"), m_isEditType);
    if (m_isEditType)
        loadRule(m_selectModel.Day.text(), m_selectModel.StartTime.text(), m_selectModel.EndTime.text());
    ScheduleRuleEditor::viewDidLoad();
}

std::optional<QString> EditParentControlListViewController::addHealthyTimeRule() const
{
    // A rule being added has no Num yet, so it is checked with an empty one against all listed
    // rules under the limit of ten.
    return ScheduleRuleCheck::checkAdd({ QString(), day(), startTime(), endTime() }, rulesOf(m_saveDataArray),
                                       RuleLimit, kMessages);
}

std::optional<QString> EditParentControlListViewController::editHealthyTimeRule() const
{
    // The edited rule keeps its own Num; no limit is passed, because editing adds no rule.
    return ScheduleRuleCheck::checkEdit({ m_selectModel.Num.text(), day(), startTime(), endTime() },
                                        rulesOf(m_saveDataArray), kMessages);
}

void EditParentControlListViewController::afterConfigurationFinished(QObject*)
{
    // Parsing comes first: the checks and the requests read the picked values through day(),
    // startTime() and endTime().
    parseTimeRule();
    const std::optional<QString> refused = m_isEditType ? editHealthyTimeRule() : addHealthyTimeRule();
    if (refused) {
        showProgressError(*refused);
        return;
    }
    // An empty token means an earlier save is still out, so nothing is sent.
    auto write = beginWrite();
    if (!write)
        return;
    if (m_isEditType)
        modifyParentLock(write);
    else
        addParentControlByNetwork(write);
}

void EditParentControlListViewController::addParentControlByNetwork(const WriteToken& write)
{
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_ADD"));
    showLoadingView(QStringLiteral("添加中"));
    // An added rule is sent with m_phoneMac, while a changed one uses the MAC stored in the
    // selected rule.
    routerRequests().parentLockAdd(
        QueryParams { { QStringLiteral("MAC"), m_phoneMac },
                      { QStringLiteral("Day"), day() },
                      { QStringLiteral("StartTime"), startTime() },
                      { QStringLiteral("EndTime"), endTime() } },
        keepAlive([this, write](const QJsonValue& reply) {
            addReplied(RouterReply::outcome<ParentLockAddModel>(reply, &ParentLockAddModel::accessPolicyAddresult),
                       write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            addReplied(ReplyOutcome<ParentLockAddModel>::transportFailure(error), write);
        }));
}

void EditParentControlListViewController::addReplied(const ReplyOutcome<ParentLockAddModel>& outcome,
                                                     const WriteToken& write)
{
    // The loading overlay stays up on success; popVcNotiRefresh removes it after the delay.
    if (outcome.accepted()) {
        UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_ADD_SUCCESS"));
        popVcNotiRefresh(write);
        return;
    }
    removeLoadingView();
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_ADD_FAIL"));
    // A failed transport shows "服务器异常", and any other refusal shows "添加失败".
    showProgressError(outcome.kind == ReplyKind::TransportFailure ? QStringLiteral("服务器异常")
                                                                  : QStringLiteral("添加失败"));
}

void EditParentControlListViewController::modifyParentLock(const WriteToken& write)
{
    showLoadingView(QStringLiteral("保存中"));
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_MODIFY"));
    routerRequests().parentLockModify(
        QueryParams { { QStringLiteral("MAC"), m_selectModel.mac.text() },
                      { QStringLiteral("Num"), m_selectModel.Num.text() },
                      { QStringLiteral("Day"), day() },
                      { QStringLiteral("StartTime"), startTime() },
                      { QStringLiteral("EndTime"), endTime() } },
        keepAlive([this, write](const QJsonValue& reply) {
            modifyReplied(
                RouterReply::outcome<ParentLockModifyModel>(reply, &ParentLockModifyModel::accessPolicySetresult),
                write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            modifyReplied(ReplyOutcome<ParentLockModifyModel>::transportFailure(error), write);
        }));
}

void EditParentControlListViewController::modifyReplied(const ReplyOutcome<ParentLockModifyModel>& outcome,
                                                        const WriteToken& write)
{
    if (outcome.accepted()) {
        UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_MODIFY_SUCCESS"));
        popVcNotiRefresh(write);
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_MODIFY_FAIL"));
    removeLoadingView();
    // For a change, a failed transport shows "路由器无响应" instead.
    showProgressError(outcome.kind == ReplyKind::TransportFailure ? QStringLiteral("路由器无响应")
                                                                  : QStringLiteral("修改失败"));
}

void EditParentControlListViewController::popVcNotiRefresh(const WriteToken& write)
{
    NotificationCenter::shared().post(NotificationNames::Notifi_ParenetList);
    // The save ends with the way back: until then a second "保存" sends nothing.
    after(ReturnDelayMs, [this, write] {
        removeLoadingView();
        NavigationController* nav = navigationController();
        // A screen that has left its stack only drops its overlay and moves no other screen.
        if (!nav || !isOnStack())
            return;
        if (m_isMergeEntry) {
            popSelfAnimated(true);
            return;
        }
        // Back past the device picker to the screen that opened it.
        const QList<std::shared_ptr<ViewController>> stack = nav->viewControllers();
        // Scans from the top down to index 1, so every match has a screen below it. For example,
        // [Home, Devices, Add, Edit] finds Add at 2 and pops to Devices. With no match, only this
        // screen is popped.
        for (qsizetype i = stack.size() - 1; i > 0; --i) {
            if (qobject_cast<AddParentControlListViewController*>(stack.at(i).get())) {
                nav->popToViewController(stack.at(i - 1).get(), true);
                return;
            }
        }
        popSelfAnimated(true);
    });
}
