/*
 * Drives the parental rule editor screen on a ScreenFixture whose emulated router has one device
 * and one Monday access rule, and counts posts of the parent-list notification. The checks rows
 * set days and times straight on the editor's models, click save, and expect either one
 * accesspolicy.asp request carrying those values or a HUD message with no request. Other tests
 * cover how the save button follows the day buttons, how a stored rule loads into toggles and time
 * wheels, and the add and change requests. Those request tests check replies, analytics events,
 * router state, the loading overlay and the delayed return. openEditor builds the navigation
 * stack, and cleanup drops the observer before releasing the editor and the fixture.
 */
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "devices/AddParentControlListViewController.h"
#include "devices/EditParentControlListViewController.h"
#include "devices/HealthyDataViewCell.h"
#include "devices/HealthyDateView.h"
#include "devices/HealthyTimeView.h"
#include "devices/HealthyTimeViewCell.h"
#include "devices/ScheduleCheckButton.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"

#include <QLabel>
#include <QUrlQuery>
#include <QtTest>

using AccessRule = EmulatedRouterState::AccessRule;

namespace {

// MAC of the only device the emulated router lists; every rule built by rule() and every request
// checked here belongs to it.
const QString kTablet = "0A:1B:2C:3D:4E:02";

// "num day start end"
ParentLockListModel rule(const QString& spec)
{
    // parts.value gives an empty string for a missing field, so a short spec yields empty fields
    // rather than failing; "1 1000000 1000 1200" gives Num "1", Day "1000000", StartTime "1000",
    // EndTime "1200".
    const QStringList parts = spec.split(' ');
    ParentLockListModel r;
    r.Num = parts.value(0);
    r.mac = kTablet;
    r.Day = parts.value(1);
    r.StartTime = parts.value(2);
    r.EndTime = parts.value(3);
    return r;
}

// Stands for the parental main screen, or the rules screen of one device.
class ParentStandIn final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// The rule editor: its checks, the save button, the add and change requests and the way back.
class TestParentRuleEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        m_fixture->router().update([](EmulatedRouterState& s) {
            // A single device, kTablet, so the editor's MAC names a device the router knows.
            s.devices = { { kTablet, "192.168.2.103", "tablet", "", "", 60, 0 } };
            // Router rule 1 is Monday 10:00–12:00, the same rule openEditor hands the editor, so a
            // change sends Num 1 and an add becomes rule 2.
            s.accessRules = { AccessRule { 1, kTablet, "1000000", "1000", "1200" } };
        });
        // Reset before observing, so each test counts only its own posts.
        m_posts = 0;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_ParenetList, this,
                                                 [this](const QVariant&) { ++m_posts; });
    }
    void cleanup()
    {
        // The observer's lambda captures this, so it is removed before anything else is torn down.
        NotificationCenter::shared().removeObserver(this);
        // The editor goes before the fixture that shows it.
        m_editor.reset();
        m_fixture.reset();
    }

    void checks_data()
    {
        QTest::addColumn<QStringList>("rules"); // the device's rules; a change edits the first
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end"); // "0000"–"2359": whole day
        QTest::addColumn<QString>("message"); // "": sent
        // The message every overlapping row expects, the untouched new rule included.
        const QString same = "不能设置重合的时间段";
        const QStringList monday { "1 1000000 1000 1200" };
        // A new rule left at 00:00–00:00 gets the overlap message even with no other rules.
        QTest::newRow("untouched new rule") << QStringList {} << false << "1000000"
                                            << "0000"
                                            << "0000" << same;
        QTest::newRow("over midnight") << QStringList {} << false << "1000000"
                                       << "2300"
                                       << "0100"
                                       << "开始时间不能大于结束时间";
        // Ending exactly when the Monday rule starts (10:00) is not an overlap, so the rule is
        // sent.
        QTest::newRow("ends when the other starts") << monday << false << "1000000"
                                                    << "0800"
                                                    << "1000"
                                                    << "";
        // Each period is tried on Monday, where it clashes, and on Tuesday, which shares no day
        // and passes; 12:00–13:00 clashes even though it only starts when the Monday rule ends.
        for (const auto& [start, end] : QList<std::pair<QString, QString>> { { "1200", "1300" },
                                                                             { "0900", "1100" },
                                                                             { "1030", "1100" },
                                                                             { "0800", "1800" },
                                                                             { "1000", "1030" },
                                                                             { "0800", "1200" } }) {
            QTest::addRow("Monday %s-%s clashes", qPrintable(start), qPrintable(end))
                << monday << false << "1000000" << start << end << same;
            QTest::addRow("Tuesday %s-%s passes", qPrintable(start), qPrintable(end))
                << monday << false << "0100000" << start << end << "";
        }
        // Mask 0010001 shares no position with 1000000, so even a whole day is sent.
        QTest::newRow("whole day on a common day") << monday << false << "0010001"
                                                   << "0000"
                                                   << "2359"
                                                   << "";
        // 1100000 shares Monday, so the whole day overlaps 10:00–12:00.
        QTest::newRow("whole day clashes") << monday << false << "1100000"
                                           << "0000"
                                           << "2359" << same;
        QStringList ten;
        // Ten Sunday rules, rule i running from i*100 to i*100+30 padded to four digits: i=1 gives
        // "1 0000001 0100 0130", i=10 gives "10 0000001 1000 1030".
        for (int i = 1; i <= 10; ++i)
            ten << QString("%1 0000001 %2 %3")
                       .arg(i)
                       .arg(i * 100, 4, 10, QChar('0'))
                       .arg(i * 100 + 30, 4, 10, QChar('0'));
        // The new Monday period overlaps none of the Sunday rules, yet ten existing rules already
        // refuse the add with the limit message.
        QTest::newRow("ten rules of the device") << ten << false << "1000000"
                                                 << "0800"
                                                 << "0900"
                                                 << "家长控制最多仅能设置10条";
        // The changed rule (number 3, the first record) keeps its own period, so it is not
        // compared against itself.
        QTest::newRow("a changed rule untouched")
            << QStringList { "3 1000000 1000 1200", "4 1000000 1300 1400" } << true << "1000000"
            << "1000"
            << "1200"
            << "";
        // 11:00–13:30 reaches into rule 4's 13:00–14:00.
        QTest::newRow("a changed rule onto another")
            << QStringList { "3 1000000 1000 1200", "4 1000000 1300 1400" } << true << "1000000"
            << "1100"
            << "1330" << same;
        // The edited rule is rule 1, Sunday 01:00–01:30, unchanged; a change is not counted
        // against the limit of ten.
        QTest::newRow("ten rules do not stop a change") << ten << true << "0000001"
                                                        << "0100"
                                                        << "0130"
                                                        << "";
        // Masks of another length are compared where both have a position.
        QTest::newRow("short mask, common day") << QStringList { "1 11 1000 1200" } << false << "0100000"
                                                << "0900"
                                                << "1100" << same;
        // "11" covers only the first two positions, so Wednesday (third) shares none of them.
        QTest::newRow("short mask, no common day") << QStringList { "1 11 1000 1200" } << false << "0010000"
                                                   << "0900"
                                                   << "1100"
                                                   << "";
    }
    void checks()
    {
        QFETCH(QStringList, rules);
        QFETCH(bool, change);
        QFETCH(QString, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QList<ParentLockListModel> records;
        for (const QString& spec : rules)
            records << rule(spec);
        // A fresh editor each row; setSaveDataArray gives the rules it checks against, and for a
        // change the first record is the rule being edited.
        m_editor = std::make_shared<EditParentControlListViewController>();
        m_editor->setSaveDataArray(records);
        m_editor->setIsEditType(change);
        m_editor->setPhoneMac(kTablet);
        if (change)
            m_editor->setSelectModel(records.first());
        m_fixture->show(m_editor);
        // Character i of the day string selects dateArray entry i, so day needs at least seven
        // characters.
        for (int i = 0; i < 7; ++i)
            m_editor->dateArray().at(i)->isSelect = day.at(i) == '1';
        TimeModel& time = *m_editor->timeModel();
        // Whole day only for exactly 0000–2359, as the end column says.
        time.isOnDay = start == "0000" && end == "2359";
        // "HHMM" is split into hour and minute; the minute fields are named startSec and endSec.
        time.startHour = start.left(2);
        time.startSec = start.mid(2);
        time.endHour = end.left(2);
        time.endSec = end.mid(2);
        // The days were set on the models, not through the day buttons, so the save button is
        // brought up to date before it is clicked.
        m_editor->changeRightButton();
        // Only requests caused by the click remain in the log.
        m_fixture->server().clearLog();
        QTest::mouseClick(m_editor->rightBtn(), Qt::LeftButton);
        if (message.isEmpty()) {
            // On success no HUD message appears at the click.
            QCOMPARE(ScreenFixture::hudStatus(), QString());
            m_fixture->settle();
            const auto sent = m_fixture->server().requestsFor("accesspolicy.asp");
            QCOMPARE(sent.size(), 1);
            // plainQuery holds the query as UTF-8; action is "set" for a change and "add" for a
            // new rule.
            const QUrlQuery query(QString::fromUtf8(sent.first().plainQuery));
            QCOMPARE(query.queryItemValue("action"), change ? QString("set") : QString("add"));
            QCOMPARE(query.queryItemValue("Day"), day);
            QCOMPARE(query.queryItemValue("StartTime"), start);
            QCOMPARE(query.queryItemValue("EndTime"), end);
        } else {
            // The refusal shows at once, and after settling no request went out and the editor is
            // still on top.
            QCOMPARE(ScreenFixture::hudStatus(), message);
            m_fixture->settle();
            QVERIFY(m_fixture->server().requestsFor("accesspolicy.asp").isEmpty());
            QCOMPARE(m_fixture->top(), m_editor.get());
        }
    }

    void saveButtonFollowsTheDays()
    {
        // New rule, opened through the picker.
        openEditor(false, false);
        QCOMPARE(m_editor->title(), QString("添加时间和日期"));
        // With no day chosen the save button is disabled and grey; one day enables it in orange,
        // and taking it away disables it again.
        QVERIFY(!m_editor->rightBtn()->isEnabled());
        QCOMPARE(m_editor->rightBtn()->titleColor(), QColor(224, 224, 224));
        QVERIFY(!m_editor->tableView()->isScrollEnabled());
        QVERIFY(saveScreenshot(m_fixture->window(), "EditParentControlList-add").endsWith(".png"));
        tapDay("dayButton2");
        QVERIFY(m_editor->rightBtn()->isEnabled());
        QCOMPARE(m_editor->rightBtn()->titleColor(), QColor(255, 138, 1));
        tapDay("dayButton2");
        QVERIFY(!m_editor->rightBtn()->isEnabled());
        // The all-days button enables and disables save in the same way.
        tapDay("dayButtonAll");
        QVERIFY(m_editor->rightBtn()->isEnabled());
        tapDay("dayButtonAll");
        QVERIFY(!m_editor->rightBtn()->isEnabled());
        QCOMPARE(m_editor->rightBtn()->titleColor(), QColor(224, 224, 224));
    }

    // How a stored rule's mask and times become the day toggles and wheel values; wholeDay is set
    // only for 0000–2359.
    void opensAnEditedRule_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("toggles");
        QTest::addColumn<QStringList>("times"); // start hour, minute, end hour, minute
        QTest::addColumn<bool>("wholeDay");
        QTest::newRow("whole day") << "1010101"
                                   << "0000"
                                   << "2359"
                                   << "1010101" << QStringList { "00", "00", "23", "59" } << true;
        QTest::newRow("period") << "0000011"
                                << "0830"
                                << "1745"
                                << "0000011" << QStringList { "08", "30", "17", "45" } << false;
        // Mask "11" is padded with zeros to seven toggles; start "25x" shows as 23:00 and end
        // "0830" as 08:30.
        QTest::newRow("short mask and times") << "11"
                                              << "25x"
                                              << "0830"
                                              << "1100000" << QStringList { "23", "00", "08", "30" } << false;
        // Only the first seven characters of a nine-character mask show; an empty start shows
        // 00:00 and end "9" shows 09:00.
        QTest::newRow("long mask, empty times") << "010000011"
                                                << ""
                                                << "9"
                                                << "0100000" << QStringList { "00", "00", "09", "00" } << false;
    }
    void opensAnEditedRule()
    {
        QFETCH(QString, day);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, toggles);
        QFETCH(QStringList, times);
        QFETCH(bool, wholeDay);
        m_editor = std::make_shared<EditParentControlListViewController>();
        m_editor->setIsEditType(true);
        m_editor->setSelectModel(rule(QString("1 %1 %2 %3").arg(day, start, end)));
        m_fixture->show(std::make_shared<ParentStandIn>());
        m_fixture->nav()->pushViewController(m_editor, false);
        m_fixture->settle();
        QCOMPARE(m_editor->title(), QString("编辑时间和日期"));
        QVERIFY(m_editor->rightBtn()->isEnabled());
        QString shown;
        // dayButton0 to dayButton6 are read back into a mask to compare with toggles.
        for (int i = 0; i < 7; ++i)
            shown += dayButton(QString("dayButton%1").arg(i))->isSelected() ? '1' : '0';
        QCOMPARE(shown, toggles);
        const TimeModel& time = *m_editor->timeModel();
        QCOMPARE(QStringList({ time.startHour, time.startSec, time.endHour, time.endSec }), times);
        QCOMPARE(time.isOnDay, wholeDay);
        // The wheels turn to the rule's times with animation.
        m_fixture->advance(1000);
        if (wholeDay)
            QVERIFY(saveScreenshot(m_fixture->window(), "EditParentControlList-wholeDay").endsWith(".png"));
    }

    // merge true opens the editor from the device's rules, false through the picker; reply
    // "refused" makes the router answer with a result of 0, and "transport" closes the connection.
    void requests_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("reply"); // "ok", "refused", "transport"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("add from the picker") << false << false << "ok"
                                             << "" << QStringList { "PARENT_RULE_ADD", "PARENT_RULE_ADD_SUCCESS" };
        QTest::newRow("add from the device's rules")
            << false << true << "ok"
            << "" << QStringList { "PARENT_RULE_ADD", "PARENT_RULE_ADD_SUCCESS" };
        QTest::newRow("add refused") << false << false << "refused"
                                     << "添加失败" << QStringList { "PARENT_RULE_ADD", "PARENT_RULE_ADD_FAIL" };
        QTest::newRow("add failed") << false << false << "transport"
                                    << "服务器异常" << QStringList { "PARENT_RULE_ADD", "PARENT_RULE_ADD_FAIL" };
        QTest::newRow("change") << true << true << "ok"
                                << "" << QStringList { "PARENT_RULE_MODIFY", "PARENT_RULE_MODIFY_SUCCESS" };
        QTest::newRow("change refused") << true << true << "refused"
                                        << "修改失败"
                                        << QStringList { "PARENT_RULE_MODIFY", "PARENT_RULE_MODIFY_FAIL" };
        QTest::newRow("change failed") << true << true << "transport"
                                       << "路由器无响应"
                                       << QStringList { "PARENT_RULE_MODIFY", "PARENT_RULE_MODIFY_FAIL" };
    }
    void requests()
    {
        QFETCH(bool, change);
        QFETCH(bool, merge);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        openEditor(change, merge);
        ViewController* opener = m_fixture->nav()->viewControllers().at(1).get();
        // Tuesday 08:00–09:00 for a new rule; the Monday rule moved to 13:00–14:00 for a change.
        if (!change)
            tapDay("dayButton1");
        TimeModel& time = *m_editor->timeModel();
        // Only the hours change; the minutes keep their loaded "00", giving 0800–0900 or
        // 1300–1400.
        time.startHour = change ? "13" : "08";
        time.endHour = change ? "14" : "09";
        if (reply != "ok") {
            EmulatorServer::Fault fault;
            // A refusal is a well-formed reply whose set or add result is 0; any other reply
            // closes the connection instead.
            if (reply == "refused")
                fault.rawBody = change ? R"({"retAccessPolicySetresult":{"AccessPolicySetresult":0}})"
                                       : R"({"retAccessPolicyAddresult":{"AccessPolicyAddresult":0}})";
            else
                fault.closeConnection = true;
            m_fixture->server().setFault("accesspolicy.asp", fault);
        }
        m_fixture->server().clearLog();
        // Analytics are cleared so only events caused by the click are compared.
        UsageAnalyticsClient::reset();
        QTest::mouseClick(m_editor->rightBtn(), Qt::LeftButton);
        // The loading overlay shows at once, with a different text for a change than for an add.
        QCOMPARE(loadingText(), change ? QString("保存中") : QString("添加中"));
        m_fixture->settle();

        const auto sent = m_fixture->server().requestsFor("accesspolicy.asp");
        QCOMPARE(sent.size(), 1);
        QList<std::pair<QString, QString>> pairs
            = QUrlQuery(QString::fromUtf8(sent.first().plainQuery)).queryItems(QUrl::FullyDecoded);
        // Keeps only action and the rule fields, so other query items don't affect the comparison;
        // an add sends no Num.
        pairs.removeIf([](const auto& p) {
            return p.first != "action" && !QString("MAC Num Day StartTime EndTime").split(' ').contains(p.first);
        });
        const QList<std::pair<QString, QString>> expected
            = change ? QList<std::pair<QString, QString>> { { "action", "set" },     { "MAC", kTablet },
                                                            { "Num", "1" },          { "Day", "1000000" },
                                                            { "StartTime", "1300" }, { "EndTime", "1400" } }
                     : QList<std::pair<QString, QString>> { { "action", "add" },
                                                            { "MAC", kTablet },
                                                            { "Day", "0100000" },
                                                            { "StartTime", "0800" },
                                                            { "EndTime", "0900" } };
        QCOMPARE(pairs, expected);
        // Only PARENT_ events are compared: the attempt first, then its success or failure.
        QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_")), events);

        // The router's rules change only on "ok": a change rewrites rule 1, an add appends rule 2.
        QList<AccessRule> after { AccessRule { 1, kTablet, "1000000", "1000", "1200" } };
        if (reply == "ok" && change)
            after = { AccessRule { 1, kTablet, "1000000", "1300", "1400" } };
        if (reply == "ok" && !change)
            after << AccessRule { 2, kTablet, "0100000", "0800", "0900" };
        QCOMPARE(m_fixture->router().state().accessRules, after);

        // On failure the HUD shows the message, the overlay is gone, no notification is posted and
        // the editor stays on top.
        if (reply != "ok") {
            QCOMPARE(ScreenFixture::hudStatus(), message);
            QCOMPARE(loadingText(), QString());
            QCOMPARE(m_posts, 0);
            QCOMPARE(m_fixture->top(), m_editor.get());
            return;
        }
        // Success posts the list notification once, before the return delay.
        QCOMPARE(m_posts, 1);
        // The overlay stays up for ReturnDelayMs: one millisecond short of it the overlay is still
        // up and the editor still on top; at the delay the overlay hides, and within the next 1000
        // ms the stack returns to the opener without a second post.
        m_fixture->advance(EditParentControlListViewController::ReturnDelayMs - 1);
        QVERIFY(!loadingText().isEmpty());
        QCOMPARE(m_fixture->top(), m_editor.get());
        m_fixture->advance(1);
        QCOMPARE(loadingText(), QString());
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->top(), opener);
        QCOMPARE(m_posts, 1);
    }

private:
    // home, the parental screen, for an add from the picker the picker, then the editor.
    void openEditor(bool change, bool merge)
    {
        m_fixture->show(std::make_shared<ParentStandIn>());
        if (!merge) {
            auto picker = std::make_shared<AddParentControlListViewController>();
            // The picker gets an empty shared list of rules.
            picker->setSavaArray(std::make_shared<QList<ParentLockListModel>>());
            m_fixture->nav()->pushViewController(picker, false);
            m_fixture->settle();
        }
        m_editor = std::make_shared<EditParentControlListViewController>();
        m_editor->setIsEditType(change);
        m_editor->setIsMergeEntry(merge);
        m_editor->setPhoneMac(kTablet);
        // Same rule as the router's rule 1, so a change sends Num 1.
        const ParentLockListModel existing = rule("1 1000000 1000 1200");
        m_editor->setSaveDataArray({ existing });
        if (change)
            m_editor->setSelectModel(existing);
        m_fixture->nav()->pushViewController(m_editor, false);
        m_fixture->settle();
    }
    ScheduleCheckButton* dayButton(const QString& name) const
    {
        // Looks the button up by object name among the editor view's children; yields null if none
        // has that name.
        return m_editor->view()->findChild<ScheduleCheckButton*>(name);
    }
    void tapDay(const QString& name) { QTest::mouseClick(dayButton(name), Qt::LeftButton); }
    QString loadingText() const
    {
        // The overlay is found on the navigation controller's view by the tag LoadingManager gives
        // it; empty text when it is missing or hidden.
        QWidget* host = m_fixture->nav()->view();
        auto* overlay = qobject_cast<LoadingProgress*>(ViewTag::viewWithTag(host, LoadingManager::overlayTag(host)));
        return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<EditParentControlListViewController> m_editor;
    // Posts of the parent-list notification since init.
    int m_posts = 0;
};

QTEST_MAIN(TestParentRuleEditor)
#include "tst_parent_rule_editor.moc"
