/*
 * Data-driven checks of ScheduleRule's static helpers, run without a GUI: day masks into text,
 * times into text, rule numbers into a list, a TimeModel into start and end, and week models into
 * a mask. Inputs are ReplyValues, including an absent one, as a router reply would give them.
 */
#include "devices/ScheduleRule.h"

#include <QJsonValue>
#include <QtTest>

// Lets ReplyValue serve as a test column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(ReplyValue)

namespace {

// A default-constructed ReplyValue stands for a field missing from a reply.
const ReplyValue kAbsent {};

std::shared_ptr<WeekModel> day(bool on)
{
    auto model = std::make_shared<WeekModel>();
    model->isSelect = on;
    return model;
}

} // namespace

// The rule texts and values both kinds of schedule share.
class TestScheduleRule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayText_data()
    {
        QTest::addColumn<ReplyValue>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("every day") << ReplyValue("1111111") << "每天";
        // Runs of every day, Monday–Saturday, Tuesday–Sunday and Tuesday–Saturday become ranges,
        // while Monday–Friday is listed day by day.
        QTest::newRow("Monday to Saturday") << ReplyValue("1111110") << "周一~周六";
        QTest::newRow("Tuesday to Sunday") << ReplyValue("0111111") << "周二~周日";
        QTest::newRow("Tuesday to Saturday") << ReplyValue("0111110") << "周二~周六";
        QTest::newRow("Monday to Friday is a list") << ReplyValue("1111100") << "周一,周二,周三,周四,周五";
        QTest::newRow("two days") << ReplyValue("1010000") << "周一,周三";
        QTest::newRow("Monday and Sunday") << ReplyValue("1000001") << "周一,周日";
        // Only a seven-character mask with a set day gives text; all zeros, other lengths and an
        // absent value give an empty string.
        QTest::newRow("no day") << ReplyValue("0000000") << "";
        QTest::newRow("empty") << ReplyValue("") << "";
        QTest::newRow("three characters") << ReplyValue("111") << "";
        QTest::newRow("eight characters") << ReplyValue("11111111") << "";
        QTest::newRow("absent") << kAbsent << "";
    }
    void dayText()
    {
        QFETCH(ReplyValue, mask);
        QFETCH(QString, text);
        const QString shown = ScheduleRule::recombinationDay(mask);
        QCOMPARE(shown, text);
        // QString's == treats null and empty as equal, so the isNull check adds that the result is
        // never null.
        QVERIFY(!shown.isNull());
    }

    void timeText_data()
    {
        QTest::addColumn<ReplyValue>("start");
        QTest::addColumn<ReplyValue>("end");
        QTest::addColumn<QString>("row");
        QTest::newRow("period") << ReplyValue("0830") << ReplyValue("1745") << "08:30~17:45";
        QTest::newRow("whole day") << ReplyValue("0000") << ReplyValue("2359") << "00:00~23:59";
        // Values that are not four characters pass through unchanged.
        QTest::newRow("three and five characters") << ReplyValue("830") << ReplyValue("12345") << "830~12345";
        QTest::newRow("empty and absent") << ReplyValue("") << kAbsent << "~";
    }
    void timeText()
    {
        QFETCH(ReplyValue, start);
        QFETCH(ReplyValue, end);
        QFETCH(QString, row);
        // As the rule rows show a period.
        const QString shown = ScheduleRule::recombinationTime(start) + "~" + ScheduleRule::recombinationTime(end);
        QCOMPARE(shown, row);
        // An absent time also gives a non-null string.
        QVERIFY(!ScheduleRule::recombinationTime(kAbsent).isNull());
    }

    void numberList_data()
    {
        QTest::addColumn<QList<ReplyValue>>("numbers");
        QTest::addColumn<QString>("list");
        // Numbers are joined with "|" in descending numeric order.
        QTest::newRow("three") << QList<ReplyValue> { "3", "12", "7" } << "12|7|3";
        QTest::newRow("one") << QList<ReplyValue> { "5" } << "5";
        QTest::newRow("by value, not by text") << QList<ReplyValue> { "9", "10" } << "10|9";
        QTest::newRow("numbers as the router may send them")
            << QList<ReplyValue> { QJsonValue(2), "11", QJsonValue(100) } << "100|11|2";
        // A number too long for any integer type still sorts by value, above 99.
        QTest::newRow("past any integer type")
            << QList<ReplyValue> { "99", "123456789012345678901234567890" } << "123456789012345678901234567890|99";
        QTest::newRow("none") << QList<ReplyValue> {} << "";
        // Absent entries are dropped from the list.
        QTest::newRow("an absent number is skipped") << QList<ReplyValue> { "3", kAbsent, "12" } << "12|3";
    }
    void numberList()
    {
        QFETCH(QList<ReplyValue>, numbers);
        QFETCH(QString, list);
        QCOMPARE(ScheduleRule::deleDeviceNum(numbers), list);
    }

    void ruleTimes_data()
    {
        QTest::addColumn<bool>("wholeDay");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("period") << false << "0830"
                                << "1745";
        // Whole day gives 0000–2359 whatever hours the model holds.
        QTest::newRow("whole day whatever the rows") << true << "0000"
                                                     << "2359";
    }
    void ruleTimes()
    {
        QFETCH(bool, wholeDay);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // Fields in order: start hour, start minute, end hour, end minute, whole day.
        const TimeModel time { "08", "30", "17", "45", wholeDay };
        const ScheduleRule::RuleTimes times = ScheduleRule::currentTime(time);
        QCOMPARE(times.start, start);
        QCOMPARE(times.end, end);
    }

    void weekdayMask_data()
    {
        QTest::addColumn<QList<bool>>("days");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("anyDay");
        QTest::newRow("none") << QList<bool>(7, false) << "0000000" << false;
        QTest::newRow("Monday and Sunday")
            << QList<bool> { true, false, false, false, false, false, true } << "1000001" << true;
    }
    void weekdayMask()
    {
        QFETCH(QList<bool>, days);
        QFETCH(QString, mask);
        QFETCH(bool, anyDay);
        QList<std::shared_ptr<WeekModel>> week;
        for (bool on : days)
            week.append(day(on));
        const ScheduleRule::SelectedDays selected = ScheduleRule::resultSelectDay(week);
        QCOMPARE(selected.day, mask);
        QCOMPARE(selected.anyDay, anyDay);
        // The day text of the mask names the same days.
        QCOMPARE(ScheduleRule::recombinationDay(selected.day).isEmpty(), !anyDay);
    }
};

QTEST_GUILESS_MAIN(TestScheduleRule)
#include "tst_schedule_rule.moc"
