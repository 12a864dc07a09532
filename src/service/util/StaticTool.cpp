/*
 * Form validators and small conversions used by the service layer. Every validator compiles its
 * pattern once, into a function-local static, and runs it through the same whole-text matcher, so
 * a missing text always fails. The time helpers read the current instant from Clock and convert it
 * to local time, except the weekday mask, which is always taken in Asia/Shanghai. The network
 * helpers only ask NetworkInfo and turn its empty or null answers into the forms the header
 * promises.
 */
#include "StaticTool.h"

#include "platform/Clock.h"
#include "platform/NetworkInfo.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>

namespace {

// Whole-text match, as the form rules are written: "^...$" alone would let a trailing newline through.
bool matchesWhole(const QRegularExpression& re, const std::optional<QString>& text)
{
    return text.has_value() && re.match(*text).hasMatch();
}

// anchoredPattern wraps the pattern in \A(?:…)\z, so patterns that already carry ^ and $ stay
// valid and still match the whole text only.
QRegularExpression whole(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// The eight values a mask octet can take below 255, each a run of leading one bits: 0, then 128
// (one bit) up to 254 (seven bits).
const QStringList kMaskOctets { "0", "128", "192", "224", "240", "248", "252", "254" };

QTimeZone shanghai()
{
    const QTimeZone zone(QByteArrayLiteral("Asia/Shanghai"));
    // Without zone data the fixed offset is still right: Shanghai has kept UTC+8 without DST since 1991.
    return zone.isValid() ? zone : QTimeZone(8 * 3600);
}

// Gives consecutive numbers across a year boundary, so December 2024 (24300) and January 2025
// (24301) are one apart.
int monthIndex(const QDate& d)
{
    return d.year() * 12 + d.month();
}

} // namespace

// The CJK range sits inside the character class, so an empty text still matches the trailing * and
// passes.
bool StaticTool::validateIntentUser(const std::optional<QString>& text)
{
    static const QRegularExpression re
        = whole(QStringLiteral(R"(^[a-zA-Z0-9_\!\#\$\*\+\-\.\/\:\;\=\?\@\[\]\^\`\|\x{4E00}-\x{9FA5}]*$)"));
    return matchesWhole(re, text);
}

bool StaticTool::validateIntentMsg(const std::optional<QString>& text)
{
    static const QRegularExpression re
        = whole(QStringLiteral(R"(^[a-zA-Z0-9_\!\#\$\*\+\-\.\/\:\;\=\?\@\[\]\^\`\|]*$)"));
    return matchesWhole(re, text);
}

bool StaticTool::validateWIFIMsg(const std::optional<QString>& text)
{
    static const QRegularExpression re = whole(QStringLiteral(R"(^[a-zA-Z0-9_\!\#\$\*\+\-\.\/\=\?\@\[\]\^\`\|]*$)"));
    return matchesWhole(re, text);
}

bool StaticTool::validateNumber(const std::optional<QString>& text)
{
    static const QRegularExpression re = whole(QStringLiteral("^[a-zA-Z0-9_]*$"));
    return matchesWhole(re, text);
}

bool StaticTool::validateMobile(const std::optional<QString>& text)
{
    static const QRegularExpression re = whole(QStringLiteral("^[1][34578][0-9]{9}$"));
    return matchesWhole(re, text);
}

bool StaticTool::validateAuthenticationCode(const std::optional<QString>& text)
{
    static const QRegularExpression re = whole(QStringLiteral("^[0-9]*$"));
    return matchesWhole(re, text);
}

bool StaticTool::validateEmail(const std::optional<QString>& text)
{
    static const QRegularExpression re = whole(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})"));
    return matchesWhole(re, text);
}

bool StaticTool::validateIP(const std::optional<QString>& text)
{
    // \d stays ASCII here (no Unicode properties), so other scripts' digits are refused.
    static const QRegularExpression re
        = whole(QStringLiteral(R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))"));
    return matchesWhole(re, text);
}

bool StaticTool::validateIPFirst(const std::optional<QString>& text)
{
    // A missing text is not refused here; it simply reports false like a text without those
    // prefixes.
    if (!text)
        return false;
    for (const char* prefix : { "0", "127", "224", "255" }) {
        if (text->startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

bool StaticTool::validateIPLast(const std::optional<QString>& text)
{
    return text && (text->endsWith(QLatin1String(".0")) || text->endsWith(QLatin1String("255")));
}

bool StaticTool::validateSubnetMask(const std::optional<QString>& text)
{
    return text && kMaskOctets.contains(*text);
}

bool StaticTool::getIPFirst(const QString& mask)
{
    const QStringList parts = mask.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    const QLatin1String full("255");
    if (parts[0] != full)
        return false;
    if (parts[1] != full)
        return parts[2] == QLatin1String("0") && parts[3] == QLatin1String("0") && validateSubnetMask(parts[1]);
    if (parts[2] == full)
        return validateSubnetMask(parts[3]);
    return parts[3] == QLatin1String("0") && validateSubnetMask(parts[2]);
}

bool StaticTool::validateGateway(const QString& gateway, const QString& ipSite)
{
    const QStringList g = gateway.split(QLatin1Char('.'));
    const QStringList a = ipSite.split(QLatin1Char('.'));
    // Extra dot-separated parts beyond the fourth are ignored, and a text with fewer than four
    // parts is refused.
    if (g.size() < 4 || a.size() < 4)
        return false;
    return g[0] == a[0] && g[1] == a[1] && g[2] == a[2] && g[3] != a[3];
}

// Counts the UTF-8 bytes per UTF-16 unit without encoding the text. Example: "a中😀" is 1 + 3 + 4 =
// 8 bytes, with the surrogate pair consumed in one step.
int StaticTool::getNSStringLength(const QString& text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            bytes += 4;
            ++i;
        } else if (u < 0x80) {
            bytes += 1;
        } else if (u < 0x800) {
            bytes += 2;
        } else {
            // Three bytes, also for a lone surrogate: it goes out as U+FFFD.
            bytes += 3;
        }
    }
    return bytes;
}

QString StaticTool::encodeBase64String(const std::optional<QString>& text)
{
    if (!text)
        return QStringLiteral("");
    return QString::fromLatin1(text->toUtf8().toBase64());
}

std::optional<QString> StaticTool::decodeBase64String(const std::optional<QString>& text)
{
    // A missing text yields the empty text, not nullopt, so only bad input reports a failure.
    if (!text)
        return QStringLiteral("");
    const auto decoded = QByteArray::fromBase64Encoding(
        text->toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns non-Latin-1 characters into '?', which the strict decoder refuses.
    if (!decoded)
        return std::nullopt;
    // Stateless decoding keeps no partial sequence between calls. ConvertInitialBom keeps a
    // leading byte-order mark as U+FEFF instead of dropping it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString result = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    // Decoding zero bytes can give a null QString, which is turned into the empty text so callers
    // can tell it apart from nullopt.
    if (result.isNull())
        result = QStringLiteral("");
    return result;
}

QString StaticTool::md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString StaticTool::encodeUrlEncodeString(const QString& value)
{
    // QByteArray keeps letters, digits and "-._~" by default; "~" must be escaped as well.
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(QByteArray(), "~"));
}

std::optional<QString> StaticTool::getRouterSSID()
{
    const QString name = NetworkInfo::currentWifiName();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString StaticTool::deviceIPAdress()
{
    const QString address = NetworkInfo::ownIPv4Address();
    return address.isNull() ? QStringLiteral("") : address;
}

QString StaticTool::displayTimeForSecond(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Integer division truncates. For example, 7199 seconds gives "1小时前", and anything under a minute,
// negative values included, gives "1分钟前".
QString StaticTool::displayRoughTimeOfDay(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("1分钟前");
    if (seconds < 3600)
        return QStringLiteral("%1分钟前").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1小时前").arg(seconds / 3600);
    if (seconds < 2592000)
        return QStringLiteral("%1天前").arg(seconds / 86400);
    if (seconds < 31536000)
        return QStringLiteral("%1月前").arg(seconds / 2592000);
    return QStringLiteral("%1年前").arg(seconds / 31536000);
}

bool StaticTool::lessThan3MonthByNowTime(const QString& text)
{
    const QDateTime then
        = QLocale(QLocale::Chinese, QLocale::China).toDateTime(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!then.isValid())
        return false;
    // Months counted across years: 2023-12 is 13 months before 2025-01, not "11 months after".
    return monthIndex(Clock::now().toLocalTime().date()) - monthIndex(then.date()) < 3;
}

QString StaticTool::secondToDate(qint64 seconds)
{
    if (seconds < 0)
        return QStringLiteral("");
    // Years are 365 days and months 30 days. Example: 90061 seconds has no years or months,
    // leaving 1 day, 1 hour, 1 minute and 1 second, which gives "1天1小时1分1秒".
    const qint64 years = seconds / 31536000;
    const qint64 months = (seconds - years * 31536000) / 2592000;
    // Taking the remainder of the year remainder equals seconds minus the whole years and months,
    // so the days through seconds come from what those two units leave.
    const qint64 r = (seconds % 31536000) % 2592000;
    const qint64 days = r / 86400;
    const qint64 hours = (r % 86400) / 3600;
    const qint64 minutes = (r % 3600) / 60;
    const qint64 secs = r % 60;

    QString text = QStringLiteral("");
    const std::pair<qint64, const char16_t*> parts[] = {
        { years, u"年" }, { months, u"月" }, { days, u"天" }, { hours, u"小时" }, { minutes, u"分" }, { secs, u"秒" },
    };
    for (const auto& [n, unit] : parts) {
        if (n != 0)
            text += QString::number(n) + QString::fromUtf16(unit);
    }
    return text;
}

QString StaticTool::currentWeekDay()
{
    const int day = Clock::now().toTimeZone(shanghai()).date().dayOfWeek(); // 1 Monday .. 7 Sunday
    QString mask(7, QLatin1Char('0'));
    // dayOfWeek returns 0 for an invalid date, which leaves the mask all zeros. For a Wednesday,
    // day is 3 and the mask is "0010000".
    if (day >= 1 && day <= 7)
        mask[day - 1] = QLatin1Char('1');
    return mask;
}

int StaticTool::currentHour()
{
    return Clock::now().toLocalTime().time().hour();
}

int StaticTool::currentMinute()
{
    return Clock::now().toLocalTime().time().minute();
}
