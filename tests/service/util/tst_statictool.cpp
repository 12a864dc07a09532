/*
 * Checks StaticTool's helper functions with Qt Test: text validators for names, passwords, phone
 * numbers, e-mail and IPv4 parts, UTF-8 byte counting, Base64, MD5 and URL escaping, and Chinese
 * duration and date text. Most checks pair a `_data` slot, which adds named rows, with a slot that
 * fetches each row's input and expected result and compares them. Time-dependent functions get the
 * moment through Clock::setNowFunction, and the Wi-Fi name comes through
 * NetworkInfo::setWifiNameSource. Tests install lambdas there, and cleanup clears them after each
 * function. initTestCase pins TZ to Los Angeles so that local and Shanghai days can differ.
 */
#include "platform/Clock.h"
#include "platform/NetworkInfo.h"
#include "service/util/StaticTool.h"

#include <QTimeZone>
#include <QtTest>

namespace {

using Validator = bool (*)(const std::optional<QString>&);

// Builds a wall-clock time in the named IANA zone. For example, at("UTC", 2024, 6, 8, 16, 0, 0) is
// the same instant as Sunday 00:00 in Asia/Shanghai, which is UTC+8.
QDateTime at(const char* zone, int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(QByteArray(zone)));
}

// Rows shared by the three name and password patterns: which of the allowed signs each one takes.
void addSignRows(bool cjk, bool colonAndSemicolon)
{
    // Every validator fed these rows must accept the empty string, ASCII letters, digits,
    // underscore and exactly the sixteen listed signs. The two flags select the caller:
    // validateIntentUser takes both, validateIntentMsg takes colon and semicolon only, and
    // validateWIFIMsg takes neither.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("letters digits underscore") << "Router_2G_01" << true;
    QTest::newRow("allowed signs") << "!#$*+-./=?@[]^`|" << true;
    QTest::newRow("colon") << "a:b" << colonAndSemicolon;
    QTest::newRow("semicolon") << "a;b" << colonAndSemicolon;
    QTest::newRow("three CJK, underscore, digit") << "路由器_1" << cjk;
    // The CJK block runs from U+4E00 through U+9FA5 inclusive. These four rows probe both ends and
    // the code point just outside each end.
    QTest::newRow("first CJK U+4E00") << "\u4E00" << cjk;
    QTest::newRow("last CJK U+9FA5") << "\u9FA5" << cjk;
    QTest::newRow("past CJK U+9FA6") << "\u9FA6" << false;
    QTest::newRow("before CJK U+4DFF") << "\u4DFF" << false;
    // Only that block counts as CJK, so full-width punctuation and a character outside the BMP
    // (two QChars in a QString) are refused even when cjk is true.
    QTest::newRow("full-width exclamation") << "\uFF01" << false;
    QTest::newRow("emoji") << "a\U0001F600" << false;
    // Space and percent are outside the allowed set for all three callers.
    QTest::newRow("space") << "my router" << false;
    QTest::newRow("percent") << "100%" << false;
    // Would slip through if "+-." were read as a range.
    QTest::newRow("comma") << "a,b" << false;
    QTest::newRow("tilde") << "a~" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("quote") << "a'b" << false;
    QTest::newRow("ampersand") << "a&b" << false;
    QTest::newRow("angle bracket") << "<b>" << false;
    QTest::newRow("parenthesis") << "a(b)" << false;
    // The match must cover the whole text, so one extra newline at the end makes it fail.
    QTest::newRow("trailing newline") << "abc\n" << false;
}

} // namespace

// QtTest runs each private slot as a test function in declaration order; where a matching
// name_data slot exists, it first builds the rows that the test then iterates.
class TestStaticTool : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test function, so every time-based test below sees the same local zone.
    void initTestCase()
    {
        // A zone far from Shanghai, so "local" and "Asia/Shanghai" days differ.
        qputenv("TZ", "America/Los_Angeles");
    }

    // Runs after every test function. Clearing both injection points here stops a lambda installed
    // by a time or SSID test from reaching the next test.
    void cleanup()
    {
        Clock::setNowFunction(nullptr);
        NetworkInfo::setWifiNameSource(nullptr);
    }

    // The user-name rule is the loosest of the three and accepts CJK as well as colon and
    // semicolon.
    void validateIntentUser_data() { addSignRows(true, true); }
    void validateIntentUser()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateIntentUser(text), valid);
    }

    // Same set as the user name, but without CJK.
    void validateIntentMsg_data() { addSignRows(false, true); }
    void validateIntentMsg()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateIntentMsg(text), valid);
    }

    // The strictest of the three: neither CJK nor colon or semicolon.
    void validateWIFIMsg_data() { addSignRows(false, false); }
    void validateWIFIMsg()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateWIFIMsg(text), valid);
    }

    void validateNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // validateNumber accepts only ASCII letters, digits and underscore, or nothing at all.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("letters digits underscore") << "Admin_123" << true;
        QTest::newRow("dash") << "a-b" << false;
        QTest::newRow("CJK") << "密码" << false;
        QTest::newRow("space") << "a b" << false;
    }
    void validateNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateNumber(text), valid);
    }

    void validateMobile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A valid number is eleven digits that start with 1, with a second digit of 3, 4, 5, 7 or
        // 8. Each row is 1, that digit and then "812345678", e.g. "13812345678". addRow formats
        // the row name printf-style.
        for (const char* second : { "3", "4", "5", "7", "8" })
            QTest::addRow("1%s", second) << "1" + QString::fromLatin1(second) + "812345678" << true;
        for (const char* second : { "0", "1", "2", "6", "9" })
            QTest::addRow("1%s refused", second) << "1" + QString::fromLatin1(second) + "812345678" << false;
        // A comma is refused in second place, so the second-digit set holds only those five
        // digits.
        QTest::newRow("comma as second character") << "1,812345678" << false;
        QTest::newRow("ten digits") << "1381234567" << false;
        QTest::newRow("twelve digits") << "138123456789" << false;
        QTest::newRow("first digit not 1") << "23812345678" << false;
        QTest::newRow("with country code") << "+8613812345678" << false;
        // Only ASCII digits count. Full-width digits, a leading plus, a trailing newline or the
        // empty string all fail, unlike the name validators, where empty passes.
        QTest::newRow("full-width digits") << "１３８１２３４５６７８" << false;
        QTest::newRow("trailing newline") << "13812345678\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validateMobile()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateMobile(text), valid);
    }

    void validateAuthenticationCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The empty string passes here. Any character that is not an ASCII digit fails, including
        // Arabic-Indic digits that Unicode classes as decimal digits.
        QTest::newRow("six digits") << "012345" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("letter") << "12a4" << false;
        QTest::newRow("Arabic-Indic digit") << "\u0663" << false;
        QTest::newRow("space") << "12 34" << false;
    }
    void validateAuthenticationCode()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateAuthenticationCode(text), valid);
    }

    void validateEmail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The local part may contain letters, digits, dots, plus and percent. The top-level domain
        // must be two to four letters, so .cn and .info pass while .c, .abcde and .c1 fail.
        // Exactly one @ is allowed, and the match spans the whole text.
        QTest::newRow("plain") << "a@b.cn" << true;
        QTest::newRow("dots plus percent") << "first.last+tag%x@mail.example.com" << true;
        QTest::newRow("four-letter domain") << "a@b.info" << true;
        QTest::newRow("five-letter domain") << "a@b.abcde" << false;
        QTest::newRow("one-letter domain") << "a@b.c" << false;
        QTest::newRow("digit in top-level domain") << "a@b.c1" << false;
        QTest::newRow("no dot") << "a@b" << false;
        QTest::newRow("no local part") << "@b.cn" << false;
        QTest::newRow("space") << "a b@c.cn" << false;
        QTest::newRow("two at signs") << "a@b@c.cn" << false;
        QTest::newRow("trailing text") << "a@b.cn x" << false;
    }
    void validateEmail()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateEmail(text), valid);
    }

    void validateIP_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Each of the four dot-separated parts is one to three ASCII digits with a value from 0 to
        // 255, and leading zeros are allowed. The 249/250 and 199/200 row probes values around the
        // boundaries at 200 and 250.
        QTest::newRow("leading zeros") << "192.168.001.1" << true;
        QTest::newRow("all zero") << "0.0.0.0" << true;
        QTest::newRow("all 255") << "255.255.255.255" << true;
        QTest::newRow("249 and 250") << "249.250.199.200" << true;
        QTest::newRow("three-digit zeros") << "001.002.003.004" << true;
        // 256 and 260 exceed 255. A four-digit part is refused even when its value is 1.
        QTest::newRow("256") << "256.1.1.1" << false;
        QTest::newRow("260") << "1.1.1.260" << false;
        QTest::newRow("four-digit part") << "0001.1.1.1" << false;
        QTest::newRow("three parts") << "1.2.3" << false;
        QTest::newRow("five parts") << "1.2.3.4.5" << false;
        // Exactly four parts are required, with nothing after the last digit and only ASCII digits
        // throughout.
        QTest::newRow("trailing dot") << "1.2.3.4." << false;
        QTest::newRow("trailing space") << "1.2.3.4 " << false;
        QTest::newRow("trailing newline") << "1.2.3.4\n" << false;
        QTest::newRow("full-width digit") << "\uFF11.2.3.4" << false;
        QTest::newRow("Arabic-Indic digits") << "\u0661.2.3.4" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validateIP()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateIP(text), valid);
    }

    void validateIPFirst_data()
    {
        QTest::addColumn<QString>("text");
        // Here the column means refused: true when the address starts with one of the listed first
        // parts.
        QTest::addColumn<bool>("refused");
        QTest::newRow("0.") << "0.1.2.3" << true;
        QTest::newRow("127.") << "127.0.0.1" << true;
        QTest::newRow("224.") << "224.0.0.1" << true;
        QTest::newRow("255.") << "255.1.1.1" << true;
        // The rows show matching on leading characters, so "2551.1.1.1" and "1270.1.1.1" are
        // refused like 255. and 127. Meanwhile 10. and 223. pass, a 127 in the last part has no
        // effect, and empty text is not refused.
        QTest::newRow("prefix only: 2551") << "2551.1.1.1" << true;
        QTest::newRow("prefix only: 1270") << "1270.1.1.1" << true;
        QTest::newRow("10.") << "10.0.0.1" << false;
        QTest::newRow("223.") << "223.1.1.1" << false;
        QTest::newRow("127 later") << "1.0.0.127" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validateIPFirst()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(StaticTool::validateIPFirst(text), refused);
    }

    void validateIPLast_data()
    {
        QTest::addColumn<QString>("text");
        // True means refused when the last part is 0 or 255. ".10" and ".100" pass, so a trailing
        // 0 digit alone is not enough, yet "1255" is refused because the text ends in 255.
        QTest::addColumn<bool>("refused");
        QTest::newRow(".255") << "10.0.0.255" << true;
        QTest::newRow(".0") << "10.0.0.0" << true;
        QTest::newRow("1255 ends in 255") << "10.0.0.1255" << true;
        QTest::newRow(".10") << "10.0.0.10" << false;
        QTest::newRow(".100") << "10.0.0.100" << false;
        QTest::newRow(".1") << "10.0.0.1" << false;
        QTest::newRow(".254") << "10.0.0.254" << false;
    }
    void validateIPLast()
    {
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(StaticTool::validateIPLast(text), refused);
    }

    void validateSubnetMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Accepts exactly eight octet values whose set bits run unbroken from the top, 0 through
        // 254; for example, 248 is 11111000. It refuses 255, values with gaps such as 1, 127 and
        // 253, and the non-canonical "00" and empty text.
        for (const char* octet : { "0", "128", "192", "224", "240", "248", "252", "254" })
            QTest::newRow(octet) << QString::fromLatin1(octet) << true;
        for (const char* octet : { "255", "1", "127", "253", "00", "" })
            QTest::addRow("refused '%s'", octet) << QString::fromLatin1(octet) << false;
    }
    void validateSubnetMask()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateSubnetMask(text), valid);
    }

    void getIPFirst_data()
    {
        // getIPFirst takes a full dotted mask. It is true only for four parts whose one-bits run
        // unbroken from the top, with the first octet at 255 and not all 32 bits set, which covers
        // /8 through /31 here.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("valid");
        QTest::newRow("/8") << "255.0.0.0" << true;
        QTest::newRow("/16") << "255.255.0.0" << true;
        QTest::newRow("/24") << "255.255.255.0" << true;
        QTest::newRow("/9") << "255.128.0.0" << true;
        QTest::newRow("/17") << "255.255.128.0" << true;
        QTest::newRow("/30") << "255.255.255.252" << true;
        QTest::newRow("/31") << "255.255.255.254" << true;
        QTest::newRow("all ones") << "255.255.255.255" << false;
        QTest::newRow("hole in third") << "255.255.0.255" << false;
        QTest::newRow("hole in second") << "255.0.255.0" << false;
        // The third octet 254 is a valid partial octet, but a bit after it in the fourth breaks
        // contiguity.
        QTest::newRow("bits after a partial octet") << "255.255.254.1" << false;
        QTest::newRow("not contiguous second") << "255.1.0.0" << false;
        QTest::newRow("/7 refused as written") << "254.0.0.0" << false;
        QTest::newRow("all zero") << "0.0.0.0" << false;
        QTest::newRow("three parts") << "255.255.255" << false;
        QTest::newRow("empty") << "" << false;
    }
    void getIPFirst()
    {
        QFETCH(QString, mask);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::getIPFirst(mask), valid);
    }

    void validateGateway_data()
    {
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        // validateGateway is true when both texts have four parts, their first three parts match,
        // and the gateway is not the address itself.
        QTest::newRow("same /24, other host") << "192.168.1.1"
                                              << "192.168.1.100" << true;
        QTest::newRow("same as address") << "192.168.1.1"
                                         << "192.168.1.1" << false;
        QTest::newRow("third part differs") << "192.168.2.1"
                                            << "192.168.1.100" << false;
        QTest::newRow("first part differs") << "10.168.1.1"
                                            << "192.168.1.100" << false;
        // Parts are compared as strings, so "01" and "1" differ and this pair fails.
        QTest::newRow("compared as text") << "192.168.01.1"
                                          << "192.168.1.2" << false;
        QTest::newRow("gateway with three parts") << "192.168.1"
                                                  << "192.168.1.2" << false;
        QTest::newRow("address with three parts") << "192.168.1.1"
                                                  << "192.168.1" << false;
        QTest::newRow("both empty") << ""
                                    << "" << false;
    }
    void validateGateway()
    {
        QFETCH(QString, gateway);
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(StaticTool::validateGateway(gateway, address), valid);
    }

    void noTextFailsEveryValidator()
    {
        // Every validator takes std::optional<QString>, so one function-pointer type lets a single
        // loop check that each returns false for nullopt.
        const Validator all[]
            = { StaticTool::validateIntentUser, StaticTool::validateIntentMsg, StaticTool::validateWIFIMsg,
                StaticTool::validateNumber,     StaticTool::validateMobile,    StaticTool::validateAuthenticationCode,
                StaticTool::validateEmail,      StaticTool::validateIP,        StaticTool::validateIPFirst,
                StaticTool::validateIPLast,     StaticTool::validateSubnetMask };
        for (Validator v : all)
            QVERIFY(!v(std::nullopt));
        // While the empty text is a text: these accept it.
        QVERIFY(StaticTool::validateIntentUser(QString()));
        QVERIFY(StaticTool::validateAuthenticationCode(QStringLiteral("")));
    }

    void getNSStringLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        // getNSStringLength counts UTF-8 bytes, not QChars. ASCII counts 1 and é counts 2. CJK
        // characters and full-width signs count 3. A non-BMP emoji counts 4, even though it is two
        // QChars.
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("five ASCII") << "abcde" << 5;
        QTest::newRow("three CJK") << "路由器" << 9;
        // "Wi-Fi" is 5 one-byte characters, plus two CJK characters at 3 bytes each, giving 11.
        QTest::newRow("mixed") << "Wi-Fi路由" << 11;
        QTest::newRow("two-byte letter") << "é" << 2;
        QTest::newRow("full-width sign") << "\uFF01" << 3;
        QTest::newRow("outside the BMP") << "\U0001F600" << 4;
        // An unpaired high surrogate, which is not a valid character on its own, still counts 3
        // bytes.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 3;
        // Ten CJK characters at 3 bytes plus two ASCII letters give 30 + 2 = 32.
        QTest::newRow("32 bytes of CJK and ASCII") << "一二三四五六七八九十ab" << 32;
    }
    void getNSStringLength()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(StaticTool::getNSStringLength(text), length);
    }

    void base64_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("one pad") << "admin"
                                 << "YWRtaW4=";
        QTest::newRow("CJK") << "路由器"
                             << "6Lev55Sx5Zmo";
        QTest::newRow("two pads") << "密码Pa55"
                                  << "5a+G56CBUGE1NQ==";
    }
    void base64()
    {
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        // Encoding works on the UTF-8 bytes. For example, the 5 bytes of "admin" become 8
        // characters, ending in one '='. The 9 bytes of three CJK characters need no padding.
        QCOMPARE(StaticTool::encodeBase64String(plain), encoded);
        const std::optional<QString> decoded = StaticTool::decodeBase64String(encoded);
        // Every row must round-trip, so decoding must give an engaged value equal to the original
        // text.
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, plain);
    }

    void base64WithoutText()
    {
        // nullopt is treated as empty text in both directions, so decoding it yields an engaged
        // empty string rather than nullopt.
        QCOMPARE(StaticTool::encodeBase64String(std::nullopt), QString(""));
        QCOMPARE(StaticTool::decodeBase64String(std::nullopt), std::optional<QString>(QString("")));
    }

    void decodeBase64Refusals_data()
    {
        QTest::addColumn<QString>("encoded");
        // Each input is refused, whether its decoded bytes are not valid UTF-8 or the text uses
        // characters outside the Base64 alphabet.
        QTest::newRow("bytes FF FE 41") << "//5B";
        QTest::newRow("Latin-1 e acute") << "6Q==";
        QTest::newRow("truncated CJK") << "6Lev55Q="; // 路 and a cut-off second character
        QTest::newRow("not Base64") << "@@@@";
        QTest::newRow("CJK text") << "路由器";
    }
    void decodeBase64Refusals()
    {
        // Callers fall back to the raw text, so "not decodable" must not look like a decoded value.
        QFETCH(QString, encoded);
        QCOMPARE(StaticTool::decodeBase64String(encoded), std::nullopt);
    }

    void md5_data()
    {
        QTest::addColumn<QString>("text");
        // Expected digests are 32 lowercase hex characters, taken over the UTF-8 bytes of the
        // text.
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("ASCII") << "admin"
                               << "21232f297a57a5a743894a0e4a801fc3";
        QTest::newRow("UTF-8 bytes of CJK") << "路由器"
                                            << "4ebb8701e4c1f14cd3df15f0d0790e89";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(StaticTool::md5(text), digest);
    }

    void encodeUrlEncodeString_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        // Only ASCII letters, digits, '-', '_' and '.' pass through. Every other byte, tilde
        // included, becomes %XX with uppercase hex.
        QTest::newRow("kept") << "AZaz09-_."
                              << "AZaz09-_.";
        QTest::newRow("reserved and tilde") << "~!*'();:@&=+$,/?%#[]"
                                            << "%7E%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D";
        QTest::newRow("space") << "my wifi"
                               << "my%20wifi";
        // Non-ASCII text is escaped byte by byte from its UTF-8 form, so one CJK character yields
        // three escapes.
        QTest::newRow("CJK as UTF-8") << "路"
                                      << "%E8%B7%AF";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodeUrlEncodeString()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(StaticTool::encodeUrlEncodeString(value), escaped);
    }

    void displayRoughTimeOfDay_data()
    {
        // Any count below 120 seconds, including negatives down to the qint64 minimum, shows 1
        // minute. Otherwise the value is floored in the largest unit reached: minutes, then hours
        // from 3600, days from 86400, 30-day months from 2592000, and 365-day years from 31536000.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "1分钟前";
        QTest::newRow("-1") << qint64(-1) << "1分钟前";
        QTest::newRow("0") << qint64(0) << "1分钟前";
        QTest::newRow("59") << qint64(59) << "1分钟前";
        QTest::newRow("60") << qint64(60) << "1分钟前";
        QTest::newRow("120") << qint64(120) << "2分钟前";
        QTest::newRow("3599") << qint64(3599) << "59分钟前";
        QTest::newRow("3600") << qint64(3600) << "1小时前";
        QTest::newRow("86399") << qint64(86399) << "23小时前";
        QTest::newRow("86400") << qint64(86400) << "1天前";
        QTest::newRow("2591999") << qint64(2591999) << "29天前";
        QTest::newRow("2592000") << qint64(2592000) << "1月前";
        // 31535999 / 2592000 is about 12.17, which floors to 12 months; one more second reaches a
        // whole 365-day year.
        QTest::newRow("31535999") << qint64(31535999) << "12月前";
        QTest::newRow("31536000") << qint64(31536000) << "1年前";
        QTest::newRow("two years") << qint64(63072000) << "2年前";
    }
    void displayRoughTimeOfDay()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(StaticTool::displayRoughTimeOfDay(seconds), text);
    }

    void secondToDate_data()
    {
        // secondToDate spells out every nonzero part, largest first, using the same 365-day year
        // and 30-day month. Zero or negative input gives an empty string.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("-1") << qint64(-1) << "";
        QTest::newRow("0") << qint64(0) << "";
        QTest::newRow("1") << qint64(1) << "1秒";
        QTest::newRow("59") << qint64(59) << "59秒";
        QTest::newRow("60") << qint64(60) << "1分";
        QTest::newRow("3600") << qint64(3600) << "1小时";
        QTest::newRow("1h 1m 1s") << qint64(3661) << "1小时1分1秒";
        QTest::newRow("1d 1h 1m 1s") << qint64(90061) << "1天1小时1分1秒";
        QTest::newRow("86399") << qint64(86399) << "23小时59分59秒";
        QTest::newRow("2591999") << qint64(2591999) << "29天23小时59分59秒";
        QTest::newRow("2592000") << qint64(2592000) << "1月";
        // 12 months take 31104000 seconds, leaving 431999. That is 4 days (345600) plus 86399,
        // which reads as 23 hours 59 minutes 59 seconds.
        QTest::newRow("31535999") << qint64(31535999) << "12月4天23小时59分59秒";
        QTest::newRow("31536000") << qint64(31536000) << "1年";
        QTest::newRow("every part") << qint64(31536000 + 2592000 + 86400 + 3600 + 60 + 1) << "1年1月1天1小时1分1秒";
        // Zero parts are skipped, so a year plus one second shows only those two.
        QTest::newRow("year and second") << qint64(31536001) << "1年1秒";
    }
    void secondToDate()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(StaticTool::secondToDate(seconds), text);
    }

    void currentWeekDay_data()
    {
        QTest::addColumn<QDateTime>("now");
        // currentWeekDay returns seven characters, Monday first, with a 1 in the slot of the
        // current day as seen in Asia/Shanghai, whatever zone the clock's value carries.
        QTest::addColumn<QString>("mask");
        QTest::newRow("Monday noon") << at("Asia/Shanghai", 2024, 6, 3, 12, 0, 0) << "1000000";
        QTest::newRow("Tuesday") << at("Asia/Shanghai", 2024, 6, 4, 12, 0, 0) << "0100000";
        QTest::newRow("Wednesday") << at("Asia/Shanghai", 2024, 6, 5, 12, 0, 0) << "0010000";
        QTest::newRow("Thursday") << at("Asia/Shanghai", 2024, 6, 6, 12, 0, 0) << "0001000";
        QTest::newRow("Friday") << at("Asia/Shanghai", 2024, 6, 7, 12, 0, 0) << "0000100";
        QTest::newRow("Saturday last second") << at("Asia/Shanghai", 2024, 6, 8, 23, 59, 59) << "0000010";
        QTest::newRow("Sunday first second") << at("Asia/Shanghai", 2024, 6, 9, 0, 0, 0) << "0000001";
        QTest::newRow("Sunday last second") << at("Asia/Shanghai", 2024, 6, 9, 23, 59, 59) << "0000001";
        QTest::newRow("Monday first second") << at("Asia/Shanghai", 2024, 6, 10, 0, 0, 0) << "1000000";
        // 15:59:59 UTC is 23:59:59 on Saturday in Shanghai, and one second later it is Sunday
        // there.
        QTest::newRow("UTC Saturday 15:59:59") << at("UTC", 2024, 6, 8, 15, 59, 59) << "0000010";
        QTest::newRow("UTC Saturday 16:00 is Sunday") << at("UTC", 2024, 6, 8, 16, 0, 0) << "0000001";
        // 13:30 on Saturday in Los Angeles (UTC-7 in June) is 20:30 UTC, which is 04:30 on Sunday
        // in Shanghai, so Sunday's slot is set.
        QTest::newRow("local zone still on Saturday")
            << QDateTime(QDate(2024, 6, 8), QTime(13, 30), Qt::LocalTime) << "0000001";
    }
    void currentWeekDay()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, mask);
        // The lambda captures now by value, so the clock returns this fixed instant until cleanup
        // clears it.
        Clock::setNowFunction([now] { return now; });
        QCOMPARE(StaticTool::currentWeekDay(), mask);
    }

    void currentHourAndMinuteAreLocal_data()
    {
        QTest::addColumn<QDateTime>("now");
        // currentHour and currentMinute read the injected clock in local time, here Los Angeles,
        // and convert a value given in another zone.
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("local 23:59") << QDateTime(QDate(2024, 6, 8), QTime(23, 59, 59), Qt::LocalTime) << 23 << 59;
        QTest::newRow("local midnight") << QDateTime(QDate(2024, 6, 9), QTime(0, 0), Qt::LocalTime) << 0 << 0;
        // 20:30 UTC in June is 13:30 in Los Angeles.
        QTest::newRow("given in UTC") << at("UTC", 2024, 6, 8, 20, 30, 0) << 13 << 30;
    }
    void currentHourAndMinuteAreLocal()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, hour);
        QFETCH(int, minute);
        Clock::setNowFunction([now] { return now; });
        QCOMPARE(StaticTool::currentHour(), hour);
        QCOMPARE(StaticTool::currentMinute(), minute);
    }

    void displayTimeForSecond()
    {
        // Output uses the format yyyy-MM-dd HH:mm:ss with zero padding, in local time.
        QCOMPARE(StaticTool::displayTimeForSecond(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::LocalTime)),
                 QString("2024-03-05 07:08:09"));
        // A change time read from the router as UTC milliseconds is shown in local time (UTC-8 in March).
        QCOMPARE(StaticTool::displayTimeForSecond(QDateTime::fromMSecsSinceEpoch(1709622489000, QTimeZone::utc())),
                 QString("2024-03-04 23:08:09"));
        // An invalid QDateTime gives a null string rather than a formatted placeholder.
        QVERIFY(StaticTool::displayTimeForSecond(QDateTime()).isNull());
    }

    void lessThan3MonthByNowTime_data()
    {
        // With now fixed at 2025-01-15, the check compares calendar months, not days. So
        // 2024-10-31 23:59:59, only about 76 days earlier, counts as three months back and fails.
        // Future dates count as within. Text not in the full date-and-time form yields false.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("within");
        QTest::newRow("same month") << "2025-01-01 00:00:00" << true;
        QTest::newRow("one month back over new year") << "2024-12-31 23:59:59" << true;
        QTest::newRow("two months back") << "2024-11-01 00:00:00" << true;
        QTest::newRow("three months back") << "2024-10-31 23:59:59" << false;
        QTest::newRow("earlier year, later month") << "2023-12-01 00:00:00" << false;
        QTest::newRow("earlier year, same month") << "2024-01-15 12:00:00" << false;
        QTest::newRow("future") << "2025-06-01 00:00:00" << true;
        QTest::newRow("date without time") << "2024-12-20" << false;
        QTest::newRow("garbage") << "yesterday" << false;
        QTest::newRow("empty") << "" << false;
    }
    void lessThan3MonthByNowTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, within);
        // The fixed now must be installed before the call, because the function reads the clock
        // itself.
        Clock::setNowFunction([] { return QDateTime(QDate(2025, 1, 15), QTime(12, 0), Qt::LocalTime); });
        QCOMPARE(StaticTool::lessThan3MonthByNowTime(text), within);
    }

    void getRouterSSID()
    {
        // getRouterSSID passes through the name from the injected source and maps an empty name to
        // nullopt.
        NetworkInfo::setWifiNameSource([] { return QStringLiteral("家里的WiFi"); });
        QCOMPARE(StaticTool::getRouterSSID(), std::optional<QString>(QStringLiteral("家里的WiFi")));
        NetworkInfo::setWifiNameSource([] { return QString(); });
        QCOMPARE(StaticTool::getRouterSSID(), std::nullopt);
    }
};

// QTEST_GUILESS_MAIN runs the suite under a QCoreApplication. The .moc include supplies
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestStaticTool)
#include "tst_statictool.moc"
