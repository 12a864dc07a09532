/*
 * Turns the Internet form's row texts into a check code and, for a form that passes, the save
 * request's pairs. check() picks pppoe() or staticAddress() by type. Each of these reads rows by
 * fixed position through rowText(), stops at the first failed test through refused(), and builds
 * its pairs only after every test has passed. message() maps a code to text: the Wizard variant
 * looks in its own table first and falls back to the settings table.
 */
#include "WanFormCheck.h"

#include "service/util/StaticTool.h"

#include <QHash>

namespace {

// Longest account in UTF-8 bytes and longest password in characters.
constexpr int kAccountBytes = 32;
constexpr int kPasswordLength = 32;

QString rowText(const QStringList& rows, int row)
{
    // A row never edited holds no text; it reads as empty.
    const QString text = rows.value(row);
    return text.isNull() ? QStringLiteral("") : text;
}

bool octetHit(const QString& address)
{
    // An address is refused when either helper reports a hit on its first or last octet.
    return StaticTool::validateIPFirst(address) || StaticTool::validateIPLast(address);
}

// The tests one address field shares: empty, not a dotted quad, first/last octet. Returns the code of
// the failed one, or a null QString.
QString addressCode(const QString& address, const char* empty, const char* malformed, const char* octets)
{
    if (address.isEmpty())
        return QLatin1String(empty);
    if (!StaticTool::validateIP(address))
        return QLatin1String(malformed);
    // Passing nullptr as the octet code skips this test. The mask does this because its first and
    // last octets are judged by the mask's own rules.
    if (octets && octetHit(address))
        return QLatin1String(octets);
    return {};
}

WanFormCheck::Result refused(const QString& code)
{
    // The pairs are left empty, so a refused result never carries a request.
    return { code, {} };
}

const QHash<QString, QString>& settingsMessages()
{
    // Built once on the first call and shared after that; the keys are the codes the checks
    // return, as text.
    static const QHash<QString, QString> table {
        { "-1", "账号不能为空" },
        { "-10", "宽带账号英文不能超过32位，中文不能超过10位" },
        { "-11", "宽带账号中含有非法字符" },
        { "-2", "密码不能为空" },
        { "-20", "宽带密码应为1-32位字符" },
        { "-21", "宽带密码中含有非法字符" },
        { "-3", "IP地址不能为空" },
        { "-30", "非法的IP地址" },
        { "-31", "非法的IP地址" },
        { "-4", "子网掩码不能为空" },
        { "-40", "非法的子网掩码" },
        { "-41", "非法的子网掩码" },
        { "-42", "非法的子网掩码" },
        { "-5", "网关不能为空" },
        { "-50", "非法的网关" },
        { "-51", "非法的网关" },
        { "-52", "IP地址和网关不可相同" },
        { "-53", "IP地址和默认网关必须在同一网段" },
        { "-6", "首选DNS服务器不能为空" },
        { "-60", "非法的首选DNS服务器" },
        { "-61", "非法的首选DNS服务器" },
        { "-70", "非法的备选DNS服务器" },
        { "-71", "非法的备选DNS服务器" },
        { "-72", "首选DNS和备选DNS不可相同" },
        { "-73", "IP地址和DNS不可相同" },
    };
    return table;
}

// Only where the wizard words a code differently; it has no "-73".
const QHash<QString, QString>& wizardMessages()
{
    static const QHash<QString, QString> table {
        { "-1", "账号不得为空" },
        { "-10", "宽带账号英文不得超过32位，中文不得超过10位" },
        { "-2", "密码不得为空" },
        { "-53", "IP地址和默认网关必须在同一网段,请重新输入" },
        { "-60", "非法的首选DNS" },
        { "-61", "非法的首选DNS" },
        { "-70", "非法的备选DNS" },
        { "-71", "非法的备选DNS" },
        { "-72", "首选DNS服务器地址和备选DNS服务器地址相同" },
    };
    return table;
}

} // namespace

WanFormCheck::Result WanFormCheck::check(int type, const QStringList& rows) const
{
    switch (type) {
    case Pppoe:
        return pppoe(rows);
    case Static:
        return staticAddress(rows);
    default:
        // Any type other than 1 or 2, including 0, passes without reading a row and carries only
        // the network type.
        return { Valid, { { QStringLiteral("NetworkType"), QStringLiteral("DHCP") } } };
    }
}

WanFormCheck::Result WanFormCheck::pppoe(const QStringList& rows) const
{
    const QString account = rowText(rows, 1);
    const QString password = rowText(rows, 2);
    if (account.isEmpty())
        return refused(QStringLiteral("-1"));
    // A 32-byte account passes. A 33-byte one, such as 11 Chinese characters at 3 bytes each,
    // gives "-10".
    if (StaticTool::getNSStringLength(account) > kAccountBytes)
        return refused(QStringLiteral("-10"));
    if (!StaticTool::validateIntentUser(account))
        return refused(QStringLiteral("-11"));
    if (password.isEmpty())
        return refused(QStringLiteral("-2"));
    // A 32-character password passes and a 33-character one fails; size() counts UTF-16 units, not
    // bytes.
    if (password.size() > kPasswordLength)
        return refused(QStringLiteral("-20"));
    if (!StaticTool::validateIntentMsg(password))
        return refused(QStringLiteral("-21"));
    return { Valid,
             { { QStringLiteral("NetworkType"), QStringLiteral("PPPOE") },
               { QStringLiteral("SpecialPPPOE"), QStringLiteral("0") },
               { QStringLiteral("PPPOEUsername"), account },
               { QStringLiteral("PPPOEPassword"), password } } };
}

WanFormCheck::Result WanFormCheck::staticAddress(const QStringList& rows) const
{
    const QString ip = rowText(rows, 1);
    const QString mask = rowText(rows, 2);
    const QString gateway = rowText(rows, 3);
    const QString dns1 = rowText(rows, 4);
    const QString dns2 = rowText(rows, 5);

    // The init-statement keeps each code scoped to its own test; a null code means the address
    // passed all three tests.
    if (QString code = addressCode(ip, "-3", "-30", "-31"); !code.isNull())
        return refused(code);

    if (QString code = addressCode(mask, "-4", "-40", nullptr); !code.isNull())
        return refused(code);
    // A mask starts with 255; its last octet never is.
    const bool maskEdge = mask.startsWith(QLatin1String("0")) || mask.startsWith(QLatin1String("127"))
        || mask.startsWith(QLatin1String("224")) || mask.endsWith(QLatin1String("255"));
    if (maskEdge)
        return refused(QStringLiteral("-41"));
    // This runs only after the edge test, so any mask reaching it begins with none of 0, 127 or
    // 224; a mask StaticTool::getIPFirst rejects gives "-42".
    if (!StaticTool::getIPFirst(mask))
        return refused(QStringLiteral("-42"));

    if (QString code = addressCode(gateway, "-5", "-50", "-51"); !code.isNull())
        return refused(code);
    // The equality test runs before the subnet test, so a gateway identical to the IP gets its own
    // code instead of "-53".
    if (gateway == ip)
        return refused(QStringLiteral("-52"));
    if (!StaticTool::validateGateway(gateway, ip))
        return refused(QStringLiteral("-53"));

    if (QString code = addressCode(dns1, "-6", "-60", "-61"); !code.isNull())
        return refused(code);

    // The pairs are built before the alternate DNS is looked at, so an empty alternate DNS returns
    // with these five pairs and no "WanDns2" key.
    QueryParams param { { QStringLiteral("NetworkType"), QStringLiteral("STATIC") },
                        { QStringLiteral("WanIp"), ip },
                        { QStringLiteral("WanSubnetMask"), mask },
                        { QStringLiteral("WanGateWay"), gateway },
                        { QStringLiteral("WanDns1"), dns1 } };
    if (dns2.isEmpty())
        return { Valid, param };

    // The empty-field code is never returned from this call, because an empty alternate DNS has
    // already returned above.
    if (QString code = addressCode(dns2, "-70", "-70", "-71"); !code.isNull())
        return refused(code);
    if (dns1 == dns2)
        return refused(QStringLiteral("-72"));
    // The Wizard variant skips this test, which matches its message handling: message() gives no
    // text for "-73" there.
    if (m_variant == Variant::Settings && dns1 == ip)
        return refused(QStringLiteral("-73"));
    param.insert(QStringLiteral("WanDns2"), dns2);
    return { Valid, param };
}

QString WanFormCheck::message(const QString& code) const
{
    // For the wizard, "-73" gives a null QString even though the settings table has a message for
    // it.
    if (m_variant == Variant::Wizard) {
        if (code == QLatin1String("-73"))
            return {};
        const auto wizard = wizardMessages().constFind(code);
        if (wizard != wizardMessages().constEnd())
            return *wizard;
    }
    // QHash::value() yields a null QString for Valid and for unknown codes, since neither table
    // holds them.
    return settingsMessages().value(code);
}
