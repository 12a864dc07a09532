/*
 * Table-driven tests of the Internet form's check. Each row gives a network type, the picker's
 * rows, the code expected from the Settings and Wizard variants, and the pairs sent when that code
 * is "1". A second table maps every code to each variant's message. A last test drives
 * InternetForm::netWorkTypeUrl twice to show that a refused check keeps no pairs from the one
 * before. The helpers build rows from one passing static form and flatten the check's QueryParams
 * into "key=value" strings, so that pairs compare in order.
 */
#include "settings/InternetForm.h"
#include "settings/WanFormCheck.h"

#include <QtTest>

namespace {

using Variant = WanFormCheck::Variant;

// A static form that passes: IP address, mask, gateway, preferred DNS, alternate DNS.
const QStringList kStatic { "192.168.1.5", "255.255.255.0", "192.168.1.1", "8.8.8.8", "8.8.4.4" };

// The static form's rows (the picker's first) with some of them replaced: "field=value" by name.
QStringList staticRows(const QStringList& changes)
{
    // The order of these names matches the positions in kStatic, so names.indexOf gives the row to
    // replace; each change must use one of these five names.
    static const QStringList names { "ip", "mask", "gateway", "dns1", "dns2" };
    QStringList rows = kStatic;
    for (const QString& change : changes) {
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        rows[names.indexOf(change.left(eq))] = change.mid(eq + 1);
    }
    // The picker label goes in after the replacements, so the indices above still match kStatic.
    // The result has six rows with the label at 0, which is why staticPairs reads rows[1] to
    // rows[5].
    rows.prepend(QStringLiteral("静态IP"));
    return rows;
}

// The rows are the picker label, then the account, then the password, at indices 0, 1 and 2. The
// form test below fills dataArray in the same way.
QStringList pppoeRows(const QString& account, const QString& password)
{
    return { QStringLiteral("宽带拨号上网"), account, password };
}

// The pairs keep the order that params.pairs() gives, so each comparison checks their order as
// well as their content.
QStringList pairs(const QueryParams& params)
{
    QStringList out;
    for (const auto& [key, value] : params.pairs())
        out.append(key + QLatin1Char('=') + value);
    return out;
}

// These are the pairs a valid static form sends. Pass withDns2 as false for forms whose alternate
// DNS is empty: those forms send no WanDns2 pair at all.
QStringList staticPairs(const QStringList& rows, bool withDns2)
{
    QStringList out { "NetworkType=STATIC", "WanIp=" + rows[1], "WanSubnetMask=" + rows[2], "WanGateWay=" + rows[3],
                      "WanDns1=" + rows[4] };
    if (withDns2)
        out.append("WanDns2=" + rows[5]);
    return out;
}

} // namespace

// The Internet form's check, without widgets: every code in both variants, the pairs a valid form
// sends, and each variant's words.
class TestWanFormCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // In rows built with `same`, both variants expect one code and an empty pair list.
    // codesAndPairs compares against that empty list whenever the code is not "1".
    void codesAndPairs_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("settingsCode");
        QTest::addColumn<QString>("wizardCode");
        QTest::addColumn<QStringList>("sent"); // the pairs of a "1"

        // This account is 10 Chinese characters, so the Chinese limit is tested at 10 (passes) and
        // 11 (-10), and the Latin limit at 32 (passes) and 33 (-10).
        const QString chinese10 = QString("宽带账号宽带账号宽带");
        const QString latin32(32, QLatin1Char('a'));
        const auto pppoeSent = [](const QString& account, const QString& password) {
            return QStringList { "NetworkType=PPPOE", "SpecialPPPOE=0", "PPPOEUsername=" + account,
                                 "PPPOEPassword=" + password };
        };
        const auto same = [](const char* name, int type, const QStringList& rows, const QString& code) {
            QTest::newRow(name) << type << rows << code << code << QStringList();
        };

        QTest::newRow("DHCP needs nothing") << 0 << QStringList { "DHCP自动获取IP地址" } << "1"
                                            << "1" << QStringList { "NetworkType=DHCP" };
        // A type outside 1 and 2, here 7 with no rows at all, still passes and sends only
        // NetworkType=DHCP.
        QTest::newRow("another type counts as DHCP") << 7 << QStringList() << "1"
                                                     << "1" << QStringList { "NetworkType=DHCP" };

        same("account empty", 1, pppoeRows("", "secret"), "-1");
        // A null QString and an empty one both give -1.
        same("account never typed", 1, { "宽带拨号上网", QString(), "secret" }, "-1");
        same("account of 11 Chinese characters", 1, pppoeRows(chinese10 + "号", "secret"), "-10");
        same("account of 33 letters", 1, pppoeRows(latin32 + "a", "secret"), "-10");
        same("account with a space", 1, pppoeRows("home 0451", "secret"), "-11");
        same("password empty", 1, pppoeRows("home0451", ""), "-2");
        same("password of 33 characters", 1, pppoeRows("home0451", latin32 + "a"), "-20");
        // This 33-character password also holds refused characters but gets -20, not -21, so the
        // length is checked before the characters.
        same("password of 33 with refused characters", 1, pppoeRows("home0451", "密码" + QString(31, ' ')), "-20");
        same("password with a Chinese character", 1, pppoeRows("home0451", "pass密码"), "-21");
        QTest::newRow("account of 10 Chinese characters") << 1 << pppoeRows(chinese10, "secret") << "1"
                                                          << "1" << pppoeSent(chinese10, "secret");
        QTest::newRow("32 letters each") << 1 << pppoeRows(latin32, latin32) << "1"
                                         << "1" << pppoeSent(latin32, latin32);

        same("IP empty", 2, staticRows({ "ip=" }), "-3");
        same("IP of three numbers", 2, staticRows({ "ip=192.168.1" }), "-30");
        same("IP with a space before it", 2, staticRows({ "ip= 192.168.1.5" }), "-30");
        // -31 covers an address ending .255, one ending .0 and a loopback address, while the
        // malformed forms above give -30.
        same("IP 192.168.1.255", 2, staticRows({ "ip=192.168.1.255" }), "-31");
        same("IP 10.0.0.0", 2, staticRows({ "ip=10.0.0.0" }), "-31");
        same("IP 127.0.0.1", 2, staticRows({ "ip=127.0.0.1" }), "-31");
        same("mask empty", 2, staticRows({ "mask=" }), "-4");
        same("mask of letters", 2, staticRows({ "mask=255.255.x.0" }), "-40");
        same("mask 255.255.255.255", 2, staticRows({ "mask=255.255.255.255" }), "-41");
        same("mask 0.0.0.0", 2, staticRows({ "mask=0.0.0.0" }), "-41");
        // Masks whose one-bits are not contiguous give -42. All-ones and all-zeros masks give -41
        // instead.
        same("mask 255.0.255.0", 2, staticRows({ "mask=255.0.255.0" }), "-42");
        same("mask 255.255.253.0", 2, staticRows({ "mask=255.255.253.0" }), "-42");
        same("gateway empty", 2, staticRows({ "gateway=" }), "-5");
        same("gateway of five numbers", 2, staticRows({ "gateway=192.168.1.1.1" }), "-50");
        same("gateway ending .0", 2, staticRows({ "gateway=192.168.1.0" }), "-51");
        same("gateway equal to the IP, before the network test", 2,
             staticRows({ "ip=192.168.1.5", "gateway=192.168.1.5" }), "-52");
        same("gateway 192.168.2.1 with IP 192.168.1.5", 2, staticRows({ "gateway=192.168.2.1" }), "-53");
        same("gateway on three octets whatever the mask", 2, staticRows({ "mask=255.255.0.0", "gateway=192.168.2.1" }),
             "-53");
        same("preferred DNS empty", 2, staticRows({ "dns1=" }), "-6");
        same("preferred DNS malformed", 2, staticRows({ "dns1=8.8.8" }), "-60");
        same("preferred DNS 224.0.0.1", 2, staticRows({ "dns1=224.0.0.1" }), "-61");
        same("alternate DNS malformed", 2, staticRows({ "dns2=8.8.4" }), "-70");
        same("alternate DNS ending .0", 2, staticRows({ "dns2=8.8.4.0" }), "-71");
        same("preferred equal to alternate", 2, staticRows({ "dns2=8.8.8.8" }), "-72");
        // Both DNS entries equal the IP here, and the code is -72 rather than -73, so the
        // duplicate-DNS test comes before the IP comparison.
        same("preferred equal to both", 2, staticRows({ "dns1=192.168.1.5", "dns2=192.168.1.5" }), "-72");

        const QStringList valid = staticRows({});
        QTest::newRow("mask 255.255.255.0 and all the rest") << 2 << valid << "1"
                                                             << "1" << staticPairs(valid, true);
        const QStringList noDns2 = staticRows({ "dns2=" });
        QTest::newRow("alternate DNS empty") << 2 << noDns2 << "1"
                                             << "1" << staticPairs(noDns2, false);
        // With no alternate DNS, a preferred DNS equal to the IP passes in both variants and sends
        // four pairs.
        const QStringList noDns2SameAsIp = staticRows({ "dns1=192.168.1.5", "dns2=" });
        QTest::newRow("alternate DNS empty, preferred equal to the IP") << 2 << noDns2SameAsIp << "1"
                                                                        << "1" << staticPairs(noDns2SameAsIp, false);
        const QStringList dnsIsIp = staticRows({ "dns1=192.168.1.5" });
        // This is the only row where the variants differ. Settings refuses with -73, while Wizard
        // accepts and sends all six pairs, so the sent column is used for Wizard alone.
        QTest::newRow("preferred equal to the IP with an alternate") << 2 << dnsIsIp << "-73"
                                                                     << "1" << staticPairs(dnsIsIp, true);
    }
    void codesAndPairs()
    {
        QFETCH(int, type);
        QFETCH(QStringList, rows);
        QFETCH(QString, settingsCode);
        QFETCH(QString, wizardCode);
        QFETCH(QStringList, sent);
        // Each variant gets a fresh WanFormCheck on the same rows, so no state from the other
        // variant is carried over.
        for (const Variant variant : { Variant::Settings, Variant::Wizard }) {
            const QString code = variant == Variant::Settings ? settingsCode : wizardCode;
            const WanFormCheck::Result result = WanFormCheck(variant).check(type, rows);
            QCOMPARE(result.code, code);
            // A refused code must come with empty params, because the expected list is replaced by
            // an empty one whenever the code is not "1".
            QCOMPARE(pairs(result.param), code == "1" ? sent : QStringList());
        }
    }

    void messages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("wizard");
        // `both` is for codes whose text is the same in both variants. Rows with two texts show
        // where the Wizard wording differs.
        const auto both = [](const char* code, const char* text) { QTest::newRow(code) << code << text << text; };
        QTest::newRow("-1") << "-1"
                            << "账号不能为空"
                            << "账号不得为空";
        QTest::newRow("-10") << "-10"
                             << "宽带账号英文不能超过32位，中文不能超过10位"
                             << "宽带账号英文不得超过32位，中文不得超过10位";
        both("-11", "宽带账号中含有非法字符");
        QTest::newRow("-2") << "-2"
                            << "密码不能为空"
                            << "密码不得为空";
        both("-20", "宽带密码应为1-32位字符");
        both("-21", "宽带密码中含有非法字符");
        both("-3", "IP地址不能为空");
        both("-30", "非法的IP地址");
        both("-31", "非法的IP地址");
        both("-4", "子网掩码不能为空");
        both("-40", "非法的子网掩码");
        both("-41", "非法的子网掩码");
        both("-42", "非法的子网掩码");
        both("-5", "网关不能为空");
        both("-50", "非法的网关");
        both("-51", "非法的网关");
        both("-52", "IP地址和网关不可相同");
        QTest::newRow("-53") << "-53"
                             << "IP地址和默认网关必须在同一网段"
                             << "IP地址和默认网关必须在同一网段,请重新输入";
        both("-6", "首选DNS服务器不能为空");
        QTest::newRow("-60") << "-60"
                             << "非法的首选DNS服务器"
                             << "非法的首选DNS";
        QTest::newRow("-61") << "-61"
                             << "非法的首选DNS服务器"
                             << "非法的首选DNS";
        QTest::newRow("-70") << "-70"
                             << "非法的备选DNS服务器"
                             << "非法的备选DNS";
        QTest::newRow("-71") << "-71"
                             << "非法的备选DNS服务器"
                             << "非法的备选DNS";
        QTest::newRow("-72") << "-72"
                             << "首选DNS和备选DNS不可相同"
                             << "首选DNS服务器地址和备选DNS服务器地址相同";
        // -73 has a Settings message only. Wizard returns an empty string, which matches the data
        // table, where Wizard never yields -73.
        QTest::newRow("-73") << "-73"
                             << "IP地址和DNS不可相同" << QString();
        // Success and an unknown code such as -7 both give an empty string in either variant.
        QTest::newRow("1") << "1" << QString() << QString();
        QTest::newRow("-7 does not exist") << "-7" << QString() << QString();
    }
    void messages()
    {
        QFETCH(QString, code);
        QFETCH(QString, settings);
        QFETCH(QString, wizard);
        QCOMPARE(WanFormCheck(Variant::Settings).message(code), settings);
        QCOMPARE(WanFormCheck(Variant::Wizard).message(code), wizard);
    }

    // The form keeps only what its last check gave: a refused form after a valid one sends nothing.
    void eachCheckStartsFromEmptyPairs()
    {
        // The real form is used here. After PPPoE is selected, dataArray[1] and dataArray[2] hold
        // the account and the password, as in pppoeRows.
        InternetForm form;
        form.selectNetWorkType(WanFormCheck::Pppoe);
        form.dataArray[1]->content = QStringLiteral("home0451");
        form.dataArray[2]->content = QStringLiteral("secret");
        const WanFormCheck check;
        QCOMPARE(form.netWorkTypeUrl(check), QString("1"));
        // Four pairs: NetworkType, SpecialPPPOE, PPPOEUsername and PPPOEPassword, as in pppoeSent.
        QCOMPARE(form.param.size(), 4);
        form.dataArray[2]->content = QStringLiteral("");
        QCOMPARE(form.netWorkTypeUrl(check), QString("-2"));
        // This fails if netWorkTypeUrl keeps the four pairs from the first call when the second
        // check gives -2.
        QVERIFY(form.param.isEmpty());
    }
};

// Only non-widget objects are used, so the test runs without an application object.
QTEST_APPLESS_MAIN(TestWanFormCheck)
#include "tst_wan_form_check.moc"
