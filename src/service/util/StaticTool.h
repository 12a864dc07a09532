#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Input checks for the forms and small conversions for the service layer. Class operations only.
//
// The single-text validators take an optional text: std::nullopt stands for "no text at all", which
// fails every pattern, while the empty text is checked like any other.
class StaticTool final
{
public:
    // Router, Wi-Fi and account names: ASCII letters, digits, _!#$*+-./:;=?@[]^`| and CJK
    // U+4E00..U+9FA5. The empty text passes.
    static bool validateIntentUser(const std::optional<QString>& text);
    // Administrator, PPPoE and guest passwords: as validateIntentUser without CJK.
    static bool validateIntentMsg(const std::optional<QString>& text);
    // Wi-Fi and cloud passwords: as validateIntentMsg without ':' and ';'.
    static bool validateWIFIMsg(const std::optional<QString>& text);
    // Letters, digits and '_' only.
    static bool validateNumber(const std::optional<QString>& text);
    // Eleven digits: 1, then one of 3 4 5 7 8, then nine digits.
    static bool validateMobile(const std::optional<QString>& text);
    // Digits only (the empty text passes).
    static bool validateAuthenticationCode(const std::optional<QString>& text);
    static bool validateEmail(const std::optional<QString>& text);
    // A dotted quad of 0..255, leading zeros allowed.
    static bool validateIP(const std::optional<QString>& text);
    // True means "refused": the text starts with 0, 127, 224 or 255 (a plain prefix test).
    static bool validateIPFirst(const std::optional<QString>& text);
    // True means "refused": the text ends with ".0" or "255".
    static bool validateIPLast(const std::optional<QString>& text);
    // One mask octet below 255: 0, 128, 192, 224, 240, 248, 252 or 254.
    static bool validateSubnetMask(const std::optional<QString>& text);
    // Whole subnet-mask check despite its name, for a text that passed validateIP. 255.255.255.255 is refused.
    static bool getIPFirst(const QString& mask);
    // True when the first three parts are equal and the fourth differ (the /24 rule routers expect).
    static bool validateGateway(const QString& gateway, const QString& ipSite);

    // Length in UTF-8 bytes (ASCII 1, CJK 3, a character outside the BMP 4, a lone surrogate 3).
    static int getNSStringLength(const QString& text);
    // Standard padded Base64 of the UTF-8 bytes; no text gives the empty text.
    static QString encodeBase64String(const std::optional<QString>& text);
    // The decoded bytes read as UTF-8; std::nullopt when the text is not Base64 or the bytes are not
    // UTF-8 (callers then fall back to the raw text). No text gives the empty text.
    static std::optional<QString> decodeBase64String(const std::optional<QString>& text);
    // 32 lower-case hex digits of the MD5 of the UTF-8 bytes.
    static QString md5(const QString& text);
    // Percent-escapes every UTF-8 byte except ASCII letters, digits, '-', '_' and '.'.
    static QString encodeUrlEncodeString(const QString& value);

    // The Wi-Fi network the machine is on, or std::nullopt.
    static std::optional<QString> getRouterSSID();
    // The machine's own IPv4 address, or the empty text.
    static QString deviceIPAdress();

    // "yyyy-MM-dd HH:mm:ss" in local time; a null text for an invalid date.
    static QString displayTimeForSecond(const QDateTime& date);
    // "1分钟前", "%d分钟前", "%d小时前", "%d天前", "%d月前" (30 days), "%d年前" (365 days).
    static QString displayRoughTimeOfDay(qint64 seconds);
    // Whether the "yyyy-MM-dd HH:mm:ss" date lies less than three calendar months before now
    // (dates in the future count as within). An unreadable text is not within.
    static bool lessThan3MonthByNowTime(const QString& text);
    // "1年2月3天4小时5分6秒" with the zero parts left out; empty for zero or a negative value.
    static QString secondToDate(qint64 seconds);
    // Today's weekday mask (Monday first, one "1") in Asia/Shanghai, whatever the local zone.
    static QString currentWeekDay();
    // Hour (0..23) and minute (0..59) of now in local time.
    static int currentHour();
    static int currentMinute();

private:
    StaticTool() = delete;
};
