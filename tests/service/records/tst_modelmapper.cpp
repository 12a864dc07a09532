/*
 * Exercises ModelMapper's rules for filling records from reply JSON, using small record types
 * declared here and a few router models. A record's field table comes from VESTARO_RECORD or from
 * a hand-written static recordClass(). It gives each property's kind, name and optional reply key.
 * populateObject and objectWithClass fill one record from a map, and mutableArrayOfClass maps a
 * list. The tests fix how each kind converts every JSON value type, how absent and null keys
 * differ and how reply keys and property names both match. They also cover how a class chain
 * merges tables, how nested records and excluded properties behave and how lists treat elements
 * that are not maps.
 */
#include "service/records/ModelMapper.h"
#include "service/records/router/RetWIFISignalEnhancementModel.h"
#include "service/records/router/WifiInfoModel.h"
#include "service/records/router/WlanSetResultModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

namespace {

// QJsonDocument only parses an object or an array at the top level, so the fragment is wrapped as
// the value of "v" and taken back out; this lets a test write scalars such as 5 or null. An empty
// or malformed fragment trips the assertion in debug builds.
QJsonValue json(const char* text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("{\"v\":") + text + "}");
    Q_ASSERT(doc.isObject());
    return doc.object().value(QLatin1String("v"));
}

// One property of every kind, each filled by its own name.
#define AllKindsRecord_FIELDS(F)                                                                                       \
    F(Text, text, nullptr)                                                                                             \
    F(Number, number, nullptr)                                                                                         \
    F(Int32, int32, nullptr)                                                                                           \
    F(Int64, int64, nullptr)                                                                                           \
    F(Flag, flag, nullptr)                                                                                             \
    F(List, list, nullptr)                                                                                             \
    F(Map, map, nullptr)

// Its fields come from the list above through VESTARO_RECORD, with each entry read as kind,
// property name and reply key, where nullptr means no reply key.
class AllKindsRecord final
{
public:
    VESTARO_RECORD(AllKindsRecord, AllKindsRecord_FIELDS)
};
#undef AllKindsRecord_FIELDS

// "LOGINSTATUS" is routed to a property the class does not declare, so the LOGINSTATUS property of
// the same name never receives it.
#define SwallowingRecord_FIELDS(F)                                                                                     \
    F(Number, LOGINSTATUS, nullptr)                                                                                    \
    F(Undeclared, loginStatus, "LOGINSTATUS")

class SwallowingRecord final
{
public:
    VESTARO_RECORD(SwallowingRecord, SwallowingRecord_FIELDS)
};
#undef SwallowingRecord_FIELDS

// A small class chain, written out by hand as the macro covers root classes only.
class BaseRecord
{
public:
    // code and shared have reply keys, so they fill from CODE and BASEKEY as well as from their
    // own names.
    ReplyValue code;
    ReplyValue shared;
    int shadowed = 0;

    // RecordField::make takes the kind, the class and a member pointer as template arguments, then
    // the property name and an optional reply key; shadowed has no key and fills only by its own
    // name.
    static const RecordClass& recordClass()
    {
        // static constexpr builds the table once at compile time, so the RecordClass returned by
        // reference refers to storage that stays valid.
        static constexpr RecordField fields[] = {
            RecordField::make<RecordFieldKind::Text, BaseRecord, &BaseRecord::code>("code", "CODE"),
            RecordField::make<RecordFieldKind::Text, BaseRecord, &BaseRecord::shared>("shared", "BASEKEY"),
            RecordField::make<RecordFieldKind::Int32, BaseRecord, &BaseRecord::shadowed>("shadowed"),
        };
        static constexpr RecordClass cls { fields };
        return cls;
    }
};

class DerivedRecord final : public BaseRecord
{
public:
    ReplyValue extra;
    ReplyValue shadowed; // the ancestor's declaration of this name wins

    static const RecordClass& recordClass()
    {
        // This table names shared again with a different key; the test below shows the ancestor's
        // BASEKEY entry replacing this DERIVEDKEY one.
        static constexpr RecordField fields[] = {
            RecordField::make<RecordFieldKind::Text, DerivedRecord, &DerivedRecord::extra>("extra", "EXTRA"),
            RecordField::make<RecordFieldKind::Text, DerivedRecord, &DerivedRecord::shared>("shared", "DERIVEDKEY"),
            RecordField::make<RecordFieldKind::Text, DerivedRecord, &DerivedRecord::shadowed>("shadowed"),
        };
        // The extra arguments link the ancestor's table getter and an upcast from DerivedRecord to
        // BaseRecord, so the ancestor's entries take part, as classChainMergesTablesAncestorFirst
        // checks.
        static constexpr RecordClass cls { fields, &BaseRecord::recordClass,
                                           &RecordClass::upcast<DerivedRecord, BaseRecord> };
        return cls;
    }
};

// A single Text field, name, filled from the reply key NAME or from its own name.
#define InnerRecord_FIELDS(F) F(Text, name, "NAME")
class InnerRecord final
{
public:
    VESTARO_RECORD(InnerRecord, InnerRecord_FIELDS)
};
#undef InnerRecord_FIELDS

class OuterRecord final
{
public:
    // A Record-kind field, filled from a map under INNER or inner and left empty when that value
    // is null or text.
    std::optional<InnerRecord> inner;
    int count = 0;

    static const RecordClass& recordClass()
    {
        static constexpr RecordField fields[] = {
            RecordField::make<RecordFieldKind::Record, OuterRecord, &OuterRecord::inner>("inner", "INNER"),
            RecordField::make<RecordFieldKind::Int32, OuterRecord, &OuterRecord::count>("count"),
        };
        static constexpr RecordClass cls { fields };
        return cls;
    }
};

// Bounds the clamping rows expect when a reading does not fit int or qint64.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr qint64 longMax = std::numeric_limits<qint64>::max();
constexpr qint64 longMin = std::numeric_limits<qint64>::min();

} // namespace

class TestModelMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every field starts from a marker value so "left alone" is told apart from "set to zero".
    void valuesIntoEveryKind_data()
    {
        QTest::addColumn<QByteArray>("value"); // JSON fragment; empty = key absent
        QTest::addColumn<QJsonValue>("text");
        QTest::addColumn<QJsonValue>("number");
        QTest::addColumn<int>("int32");
        QTest::addColumn<qint64>("int64");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QJsonValue>("list");
        QTest::addColumn<QJsonValue>("map");

        // These markers match what valuesIntoEveryKind stores before mapping, so a row that
        // expects a marker asserts that the field was not touched.
        const QJsonValue keepText("marker");
        const QJsonValue keepNumber(-1);
        const int keepInt = 42;
        const qint64 keepLong = 4242;
        const QJsonValue keepList = json("[\"marker\"]");
        const QJsonValue keepMap = json("{\"marker\":1}");

        // With no key at all, every field keeps its marker.
        QTest::newRow("absent") << QByteArray() << keepText << keepNumber << keepInt << keepLong << true << keepList
                                << keepMap;
        // null sets text to "" and list and map to empty, but leaves number, both integers and
        // flag alone.
        QTest::newRow("null") << QByteArray("null") << QJsonValue("") << keepNumber << keepInt << keepLong << true
                              << QJsonValue(QJsonArray()) << QJsonValue(QJsonObject());
        QTest::newRow("empty text") << QByteArray("\"\"") << QJsonValue("") << QJsonValue("") << 0 << qint64(0) << false
                                    << keepList << keepMap;
        // Leading digits are read and the rest ignored, giving 12; the next row shows a leading
        // space and sign are accepted, and "abc" with no digits gives 0.
        QTest::newRow("12abc") << QByteArray("\"12abc\"") << QJsonValue("12abc") << QJsonValue("12abc") << 12
                               << qint64(12) << true << keepList << keepMap;
        QTest::newRow(" -7") << QByteArray("\" -7\"") << QJsonValue(" -7") << QJsonValue(" -7") << -7 << qint64(-7)
                             << true << keepList << keepMap;
        QTest::newRow("abc") << QByteArray("\"abc\"") << QJsonValue("abc") << QJsonValue("abc") << 0 << qint64(0)
                             << false << keepList << keepMap;
        QTest::newRow("5") << QByteArray("5") << QJsonValue(5) << QJsonValue(5) << 5 << qint64(5) << true << keepList
                           << keepMap;
        // Fractions are cut toward zero, so 3.9 reads as 3 and -3.9 as -3.
        QTest::newRow("3.9") << QByteArray("3.9") << QJsonValue(3.9) << QJsonValue(3.9) << 3 << qint64(3) << true
                             << keepList << keepMap;
        QTest::newRow("-3.9") << QByteArray("-3.9") << QJsonValue(-3.9) << QJsonValue(-3.9) << -3 << qint64(-3) << true
                              << keepList << keepMap;
        QTest::newRow("0") << QByteArray("0") << QJsonValue(0) << QJsonValue(0) << 0 << qint64(0) << false << keepList
                           << keepMap;
        // Booleans read as 1 and 0; in every scalar row the expected flag is true exactly when the
        // integer reading is non-zero.
        QTest::newRow("true") << QByteArray("true") << QJsonValue(true) << QJsonValue(true) << 1 << qint64(1) << true
                              << keepList << keepMap;
        QTest::newRow("false") << QByteArray("false") << QJsonValue(false) << QJsonValue(false) << 0 << qint64(0)
                               << false << keepList << keepMap;
        // Text from a list joins its elements with commas, so ["a","b",3] gives "a,b,3" and []
        // gives ""; number keeps the list as sent, and the integers and flag keep their markers.
        QTest::newRow("[a,b,3]") << QByteArray("[\"a\",\"b\",3]") << QJsonValue("a,b,3") << json("[\"a\",\"b\",3]")
                                 << keepInt << keepLong << true << json("[\"a\",\"b\",3]") << keepMap;
        QTest::newRow("[]") << QByteArray("[]") << QJsonValue("") << QJsonValue(QJsonArray()) << keepInt << keepLong
                            << true << QJsonValue(QJsonArray()) << keepMap;
        // An object is kept whole by text and number and replaces only the map field.
        QTest::newRow("{}") << QByteArray("{}") << QJsonValue(QJsonObject()) << QJsonValue(QJsonObject()) << keepInt
                            << keepLong << true << keepList << QJsonValue(QJsonObject());

        // Readings beyond the integer types clamp instead of overflowing.
        QTest::newRow("long digit text") << QByteArray("\"99999999999\"") << QJsonValue("99999999999")
                                         << QJsonValue("99999999999") << intMax << qint64(99999999999) << true
                                         << keepList << keepMap;
        QTest::newRow("1e30") << QByteArray("1e30") << QJsonValue(1e30) << QJsonValue(1e30) << intMax << longMax << true
                              << keepList << keepMap;
        QTest::newRow("-1e30") << QByteArray("-1e30") << QJsonValue(-1e30) << QJsonValue(-1e30) << intMin << longMin
                               << true << keepList << keepMap;
        // This text is beyond qint64 as well, so both integer kinds clamp to their minimum.
        QTest::newRow("text beyond 64 bits")
            << QByteArray("\"-99999999999999999999999\"") << QJsonValue("-99999999999999999999999")
            << QJsonValue("-99999999999999999999999") << intMin << longMin << true << keepList << keepMap;
    }

    void valuesIntoEveryKind()
    {
        QFETCH(QByteArray, value);
        QJsonObject reply;
        // An empty fragment leaves every key out, which is what the absent row needs.
        if (!value.isEmpty()) {
            for (const char* key : { "text", "number", "int32", "int64", "flag", "list", "map" })
                reply.insert(QLatin1String(key), json(value.constData()));
        }

        // Every field is set to the data table's markers before mapping.
        AllKindsRecord record;
        record.text = QJsonValue("marker");
        record.number = QJsonValue(-1);
        record.int32 = 42;
        record.int64 = 4242;
        record.flag = true;
        record.list = json("[\"marker\"]").toArray();
        record.map = json("{\"marker\":1}").toObject();
        // populateObject hands back the pointer it was given.
        QCOMPARE(ModelMapper::populateObject(&record, reply), &record);

        QTEST(record.text.value(), "text");
        QTEST(record.number.value(), "number");
        QTEST(record.int32, "int32");
        QTEST(record.int64, "int64");
        QTEST(record.flag, "flag");
        QVERIFY(record.list.has_value());
        QTEST(QJsonValue(*record.list), "list");
        QVERIFY(record.map.has_value());
        QTEST(QJsonValue(*record.map), "map");
    }

    void freshRecordsStartEmptyAndAbsentKeysKeepThemSo()
    {
        // objectWithClass starts from a default record, so absent keys leave unset reply values,
        // zero integers, false and empty optionals.
        const auto record = ModelMapper::objectWithClass<AllKindsRecord>(json("{\"text\":null}"));
        QVERIFY(record.text.isSet());
        QCOMPARE(record.text.text(), QString(""));
        QVERIFY(!record.number.isSet());
        QCOMPARE(record.int32, 0);
        QCOMPARE(record.int64, qint64(0));
        QCOMPARE(record.flag, false);
        QVERIFY(!record.list.has_value());
        QVERIFY(!record.map.has_value());

        // A null number keeps nothing; a null text is "" and no longer absent.
        const auto nullNumber = ModelMapper::objectWithClass<AllKindsRecord>(json("{\"number\":null}"));
        QVERIFY(!nullNumber.number.isSet());
    }

    void anythingButAMapGivesAnUnfilledRecord_data()
    {
        // Inputs that are not a JSON object; each must give a record whose int members stay 0.
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("text") << QJsonValue("Wlansetresult");
        QTest::newRow("list") << json("[{\"Wlansetresult\":1}]");
    }

    void anythingButAMapGivesAnUnfilledRecord()
    {
        QFETCH(QJsonValue, value);
        const auto record = ModelMapper::objectWithClass<WlanSetResultModel>(value);
        QCOMPARE(record.wlansetResult, 0);
        QCOMPARE(record.loginState, 0);
    }

    void aliasAndOwnNameBothFill_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("loginState");
        QTest::addColumn<int>("wlansetResult");
        // Each row gives the values either by reply key or by property name, and both spellings
        // fill; the text "1" still reads as 1.
        QTest::newRow("reply keys") << QByteArray(R"({"Wlansetresult": 1, "ALREADYLOGIN": 1})") << 1 << 1;
        QTest::newRow("property names") << QByteArray(R"({"wlansetResult": "1", "loginState": 2})") << 2 << 1;
        // Keys match only exactly: LOGINSTATUS is not a key of this model, and "wlansetresult"
        // differs in case from both Wlansetresult and wlansetResult, so nothing fills.
        QTest::newRow("unknown keys") << QByteArray(R"({"LOGINSTATUS": 1, "wlansetresult": 1, "Result": 1})") << 0 << 0;
    }

    void aliasAndOwnNameBothFill()
    {
        QFETCH(QByteArray, reply);
        const auto record = ModelMapper::objectWithClass<WlanSetResultModel>(QJsonDocument::fromJson(reply).object());
        QTEST(record.loginState, "loginState");
        QTEST(record.wlansetResult, "wlansetResult");
    }

    void entryNamingAnUndeclaredPropertySwallowsItsKey()
    {
        // The same reply goes to three record types; LOGINSTATUS is 0 while ALREADYLOGIN is 1, so
        // a mix-up between the two would show.
        const QJsonObject reply = json(R"({"LOGINSTATUS": 0, "ALREADYLOGIN": 1, "WIFISignalEnhancementResult": 1,
                                           "STATUS": "ON", "SSID": "aG9tZQ=="})")
                                      .toObject();
        const auto swallowing = ModelMapper::objectWithClass<SwallowingRecord>(reply);
        // LOGINSTATUS is routed to the undeclared loginStatus entry, so the property of the same
        // name stays unset even though the reply carries the key.
        QVERIFY(!swallowing.LOGINSTATUS.isSet());

        const auto enhancement = ModelMapper::objectWithClass<RetWIFISignalEnhancementModel>(reply);
        // This model reads ALREADYLOGIN and its result while LOGINSTATUS sits beside them in the
        // reply.
        QCOMPARE(enhancement.ALREADYLOGIN.value(), QJsonValue(1));
        QCOMPARE(enhancement.WIFISignalEnhancementResult.intValue(), 1);

        // The same-name rule still brings ALREADYLOGIN and STATUS in.
        const auto wifi = ModelMapper::objectWithClass<WifiInfoModel>(reply);
        QCOMPARE(wifi.ALREADYLOGIN, 1);
        QCOMPARE(wifi.STATUS.text(), QString("ON"));
        // The SSID text passes through unchanged.
        QCOMPARE(wifi.SSID.text(), QString("aG9tZQ=="));
    }

    void classChainMergesTablesAncestorFirst()
    {
        // CODE and BASEKEY fill from the ancestor table and EXTRA from the record's own table,
        // while DERIVEDKEY goes unused; "shadowed" is the text "7", read into the ancestor's int.
        const auto record = ModelMapper::objectWithClass<DerivedRecord>(json(R"({"CODE": "c", "EXTRA": "e",
            "BASEKEY": "from base key", "DERIVEDKEY": "from derived key", "shadowed": "7"})"));
        QCOMPARE(record.code.text(), QString("c")); // ancestor's table entry
        QCOMPARE(record.extra.text(), QString("e")); // own table entry
        QCOMPARE(record.shared.text(), QString("from base key")); // the ancestor's entry replaced the descendant's
        QCOMPARE(record.BaseRecord::shadowed, 7); // the ancestor's declaration of the name
        QVERIFY(!record.shadowed.isSet());

        // A property's own name still fills it, whichever reply key its table entry carries.
        const auto byName = ModelMapper::objectWithClass<DerivedRecord>(json(R"({"shared": "own name"})"));
        QCOMPARE(byName.shared.text(), QString("own name"));
    }

    void nestedRecordsFillFromMaps_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("hasInner");
        QTest::addColumn<QString>("name");
        // The inner map's count key is not an InnerRecord field and is ignored; the outer count
        // must read 2 in every row.
        QTest::newRow("map") << QByteArray(R"({"INNER": {"NAME": "x", "count": 3}, "count": 2})") << true << "x";
        QTest::newRow("own name") << QByteArray(R"({"inner": {"name": "y"}, "count": 2})") << true << "y";
        // An empty map still creates the inner record, with name left unset, while null or text
        // leaves inner empty.
        QTest::newRow("empty map") << QByteArray(R"({"INNER": {}, "count": 2})") << true << QString();
        QTest::newRow("null") << QByteArray(R"({"INNER": null, "count": 2})") << false << QString();
        QTest::newRow("text") << QByteArray(R"({"INNER": "x", "count": 2})") << false << QString();
    }

    void nestedRecordsFillFromMaps()
    {
        QFETCH(QByteArray, reply);
        const auto record = ModelMapper::objectWithClass<OuterRecord>(QJsonDocument::fromJson(reply).object());
        QCOMPARE(record.count, 2);
        QTEST(record.inner.has_value(), "hasInner");
        if (record.inner) {
            QFETCH(QString, name);
            QCOMPARE(record.inner->name.text(), name);
            // A null QString in the table means the name is expected unset, so isSet() must agree
            // with whether the expected name is null.
            QCOMPARE(record.inner->name.isSet(), !name.isNull());
        }
    }

    void excludedPropertiesAreLeftAlone()
    {
        WlanSetResultModel record;
        record.loginState = 5;
        // The third argument lists property names to skip, so loginState stays 5 although both
        // ALREADYLOGIN and loginState are in the reply, while wlansetResult still fills.
        ModelMapper::populateObject(&record, json(R"({"ALREADYLOGIN": 1, "loginState": 1, "Wlansetresult": 1})"),
                                    { QStringLiteral("loginState") });
        QCOMPARE(record.loginState, 5);
        QCOMPARE(record.wlansetResult, 1);

        // A null target comes back as null, and nothing is mapped.
        QCOMPARE(ModelMapper::populateObject<WlanSetResultModel>(nullptr, json("{\"Wlansetresult\":1}")), nullptr);
    }

    void listsSkipNonMapsAndTellNoListFromEmpty_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("isList");
        QTest::addColumn<QList<int>>("results");
        // Elements that are not maps, such as text, null, numbers, lists and booleans, are
        // skipped, so only the map entries yield records.
        QTest::newRow("maps and a text") << json(R"([{"Wlansetresult": 1}, "x", {"Wlansetresult": 2}])") << true
                                         << QList<int> { 1, 2 };
        QTest::newRow("other non-maps") << json(R"([null, 3, [], {"Wlansetresult": 3}, true])") << true
                                        << QList<int> { 3 };
        // An empty list is still a list and gives an empty result, while null, a map or an absent
        // value gives no result at all.
        QTest::newRow("empty list") << json("[]") << true << QList<int> {};
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << QList<int> {};
        QTest::newRow("map") << json("{}") << false << QList<int> {};
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << QList<int> {};
    }

    void listsSkipNonMapsAndTellNoListFromEmpty()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QList<int>, results);
        const auto list = ModelMapper::mutableArrayOfClass<WlanSetResultModel>(value);
        QTEST(list.has_value(), "isList");
        // Without a list there are no records to compare.
        if (!list)
            return;
        QList<int> got;
        for (const auto& record : *list)
            got.append(record.wlansetResult);
        QCOMPARE(got, results);
    }
};

QTEST_GUILESS_MAIN(TestModelMapper)
#include "tst_modelmapper.moc"
