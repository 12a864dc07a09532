/*
 * Checks how ReplyValue reads one JSON value from a reply as presence, text, int, 64-bit int and
 * bool. fromFragment wraps each fragment in a one-key object and parses it, so every JSON kind,
 * including lists and maps, reaches the ReplyValue constructor as a QJsonValue. An empty fragment
 * gives a default-constructed, unset value instead. The data-driven readings rows fix each
 * conversion, including clamping at the int and qint64 limits. The other slots cover joining
 * arrays into comma text and passing text back through the QString constructor without losing
 * absence.
 */
#include "service/records/ReplyValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

namespace {

// A JSON fragment as a reply would carry it; an empty fragment stands for an absent key.
ReplyValue fromFragment(const QByteArray& fragment)
{
    // The "absent" row relies on this branch, and expects isSet false and a null text rather than
    // an empty one.
    if (fragment.isEmpty())
        return ReplyValue();
    // QJsonDocument::fromJson only accepts an object or array at the top level, so a bare scalar
    // is parsed inside an object. For example, "3.9" becomes {"v":3.9}.
    const QJsonDocument doc = QJsonDocument::fromJson("{\"v\":" + fragment + "}");
    // In release builds the assert is compiled out. A fragment that fails to parse then gives an
    // empty object, whose "v" lookup is undefined.
    Q_ASSERT(doc.isObject());
    return ReplyValue(doc.object().value(QLatin1String("v")));
}

// These limits are the clamp targets in the out-of-range rows below.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr qint64 longMax = std::numeric_limits<qint64>::max();
constexpr qint64 longMin = std::numeric_limits<qint64>::min();

} // namespace

class TestReplyValue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readings_data()
    {
        // Each row gives the JSON fragment and the value every reader must return for it.
        QTest::addColumn<QByteArray>("fragment");
        QTest::addColumn<bool>("isSet");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<qint64>("longLongValue");
        QTest::addColumn<bool>("boolValue");

        // The absent row expects a null QString, and the next row expects an empty one; the
        // readings slot tells the two apart.
        QTest::newRow("absent") << QByteArray() << false << QString() << 0 << qint64(0) << false;
        QTest::newRow("empty text") << QByteArray("\"\"") << true << QString("") << 0 << qint64(0) << false;
        QTest::newRow("integer") << QByteArray("5") << true << "5" << 5 << qint64(5) << true;
        QTest::newRow("zero") << QByteArray("0") << true << "0" << 0 << qint64(0) << false;
        // Numeric readings truncate toward zero: 3.9 gives 3, -3.9 gives -3 and 0.5 gives 0. The
        // bool reading is still true for each of these nonzero numbers.
        QTest::newRow("fraction") << QByteArray("3.9") << true << "3.9" << 3 << qint64(3) << true;
        QTest::newRow("negative fraction") << QByteArray("-3.9") << true << "-3.9" << -3 << qint64(-3) << true;
        QTest::newRow("half") << QByteArray("0.5") << true << "0.5" << 0 << qint64(0) << true;
        // A JSON bool reads as the text "1" or "0" and as the matching number.
        QTest::newRow("true") << QByteArray("true") << true << "1" << 1 << qint64(1) << true;
        QTest::newRow("false") << QByteArray("false") << true << "0" << 0 << qint64(0) << false;
        // Integer readings of text take leading digits after optional whitespace and one sign, so
        // "12abc" and "\t\n +0012x" both read 12. Text with no leading digits reads 0.
        QTest::newRow("digits then letters") << QByteArray("\"12abc\"") << true << "12abc" << 12 << qint64(12) << true;
        QTest::newRow("space and sign") << QByteArray("\" -7\"") << true << " -7" << -7 << qint64(-7) << true;
        QTest::newRow("tabs, plus, zeros")
            << QByteArray("\"\\t\\n +0012x\"") << true << "\t\n +0012x" << 12 << qint64(12) << true;
        QTest::newRow("letters") << QByteArray("\"abc\"") << true << "abc" << 0 << qint64(0) << false;
        QTest::newRow("minus zero") << QByteArray("\"-0\"") << true << "-0" << 0 << qint64(0) << false;
        QTest::newRow("zeros") << QByteArray("\"000\"") << true << "000" << 0 << qint64(0) << false;
        // As the rows fix it, "Yes" and "t" read true, while "no", "ON" and "abc" read false.
        // Digit text reads true only when its number is nonzero, so "-0" and "000" read false.
        QTest::newRow("Yes") << QByteArray("\"Yes\"") << true << "Yes" << 0 << qint64(0) << true;
        QTest::newRow("t") << QByteArray("\"t\"") << true << "t" << 0 << qint64(0) << true;
        QTest::newRow("no") << QByteArray("\"no\"") << true << "no" << 0 << qint64(0) << false;
        QTest::newRow("ON") << QByteArray("\"ON\"") << true << "ON" << 0 << qint64(0) << false;

        // Out-of-range readings clamp rather than wrap.
        QTest::newRow("long digit text") << QByteArray("\"99999999999\"") << true << "99999999999" << intMax
                                         << qint64(99999999999) << true;
        // The int reading clamps to intMin, while the 64-bit reading still holds the exact value.
        QTest::newRow("negative long digit text")
            << QByteArray("\"-99999999999\"") << true << "-99999999999" << intMin << qint64(-99999999999) << true;
        // Digits past the 64-bit range clamp both readings to their maximums instead of wrapping.
        QTest::newRow("digits beyond 64 bits") << QByteArray("\"123456789012345678901234567890\"") << true
                                               << "123456789012345678901234567890" << intMax << longMax << true;
        QTest::newRow("lowest 64-bit text")
            << QByteArray("\"-9223372036854775808\"") << true << "-9223372036854775808" << intMin << longMin << true;
        // One below the lowest 64-bit value clamps to longMin rather than wrapping to a positive
        // value.
        QTest::newRow("below lowest 64-bit text")
            << QByteArray("\"-9223372036854775809\"") << true << "-9223372036854775809" << intMin << longMin << true;
        // A JSON number too large for int clamps only the int reading; the qint64 reading is
        // exact.
        QTest::newRow("milliseconds since 1970")
            << QByteArray("1700000000000") << true << "1700000000000" << intMax << qint64(1700000000000) << true;
        QTest::newRow("largest 64-bit number")
            << QByteArray("9223372036854775807") << true << "9223372036854775807" << intMax << longMax << true;
        // The text of a large double follows Qt's number formatting, which gives "1e+30" rather
        // than the fragment's "1e30".
        QTest::newRow("huge number") << QByteArray("1e30") << true << "1e+30" << intMax << longMax << true;
        QTest::newRow("huge negative number") << QByteArray("-1e30") << true << "-1e+30" << intMin << longMin << true;

        // Lists and maps read as compact JSON text, while their numeric readings are 0 and their
        // bool reading is false.
        QTest::newRow("list") << QByteArray("[\"a\",null,2]") << true << "[\"a\",null,2]" << 0 << qint64(0) << false;
        QTest::newRow("map") << QByteArray("{}") << true << "{}" << 0 << qint64(0) << false;
    }

    void readings()
    {
        QFETCH(QByteArray, fragment);
        const ReplyValue value = fromFragment(fragment);
        QTEST(value.isSet(), "isSet");
        QTEST(value.text(), "text");
        QFETCH(QString, text);
        // Null and empty QStrings compare equal, so QTEST on text alone cannot tell "absent" from
        // "empty text". Nullness is compared separately here.
        QCOMPARE(value.text().isNull(), text.isNull());
        QTEST(value.intValue(), "intValue");
        QTEST(value.longLongValue(), "longLongValue");
        QTEST(value.boolValue(), "boolValue");
    }

    // Each element contributes its own text to a comma list. Null contributes nothing between
    // commas, true contributes "1", and nested containers contribute compact JSON.
    void joinedListsUseEachElementsText()
    {
        const QJsonArray array = QJsonDocument::fromJson(R"(["a", 2, 3.5, true, null, [1], {"k": 1}])").array();
        QCOMPARE(ReplyValue::joined(array), QString(R"(a,2,3.5,1,,[1],{"k":1})"));
        // An empty array must give an empty, non-null string, so a joined result is never read as
        // absence.
        QVERIFY(!ReplyValue::joined(QJsonArray()).isNull());
        QCOMPARE(ReplyValue::joined(QJsonArray()), QString(""));
    }

    void textsCopyBetweenFieldsKeepAbsence()
    {
        // Callers copy one field into another through text(); absence must survive that.
        const ReplyValue absent;
        // Converting an absent value's null text back into a ReplyValue must give an unset value.
        const ReplyValue copied = absent.text();
        QVERIFY(!copied.isSet());

        // An empty but non-null string builds a set value, and it survives the same round trip
        // unchanged.
        const ReplyValue empty = QString("");
        QVERIFY(empty.isSet());
        QCOMPARE(ReplyValue(empty.text()), empty);
        // Building from a C string stores a JSON string value, not a number or a bool.
        QCOMPARE(ReplyValue("ON").value(), QJsonValue("ON"));
    }
};

QTEST_GUILESS_MAIN(TestReplyValue)
#include "tst_replyvalue.moc"
