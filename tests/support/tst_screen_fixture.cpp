#include "ScreenFixture.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/Window.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

namespace {

const QString kDeviceMac = QStringLiteral("3C:91:0A:00:00:01");

// Stands for a device list screen: asks the router for its devices as it appears and shows how many
// came, or why none did.
class DeviceCountStandIn final : public BaseViewController
{
    Q_OBJECT
public:
    QString shown() const { return m_count ? m_count->text() : QString(); }

protected:
    void viewDidLoad() override
    {
        m_count = new QLabel(view());
        m_count->setObjectName(QStringLiteral("count"));
    }
    void viewWillAppear(bool animated) override
    {
        BaseViewController::viewWillAppear(animated);
        NetWorkManage::sharedClient().RouterClientListGetHttpWithParams(
            std::nullopt, keepAlive([this](const QJsonValue& reply) {
                const auto outcome = RouterReply::wrapperOutcome(reply, QStringLiteral("retClientInfo"),
                                                                 RouterReply::SignIn::Required);
                if (outcome.kind == ReplyKind::NotSignedIn)
                    m_count->setText(QStringLiteral("not signed in"));
                else if (outcome.accepted())
                    m_count->setText(QString::number(outcome.record->value("Clientlist").toArray().size()));
                else
                    m_count->setText(QStringLiteral("no list"));
            }),
            keepAlive([this](const std::optional<HttpTool::Error>&) { m_count->setText(QStringLiteral("failed")); }));
    }

private:
    QLabel* m_count = nullptr;
};

} // namespace

// The fixture as a test of a feature other than settings stands on it: linked without any feature
// library, it still shows a screen over home, reaches the router near and through the cloud's relay,
// and opens the store.
class TestScreenFixture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.devices = { { kDeviceMac, "192.168.2.10", "phone", "Acme", "", 60, 0 },
                          { "3C:91:0A:00:00:02", "192.168.2.11", "tablet", "Acme", "", 0, 0 } };
            s.blacklist.clear();
        });
    }
    void cleanup() { m_fixture.reset(); }

    void aScreenReachesTheRouter_data()
    {
        QTest::addColumn<bool>("relay"); // the router managed remotely, through the cloud's relay
        QTest::addColumn<bool>("withCloud"); // cloud() asked for
        QTest::addColumn<QString>("signedIn"); // the client the router counts as signed in: "loopback", "relay", ""
        QTest::addColumn<QString>("shown");
        QTest::newRow("near, signed in") << false << false << "loopback"
                                         << "2";
        QTest::newRow("near, not signed in") << false << false << ""
                                             << "not signed in";
        QTest::newRow("relay, signed in there") << true << true << "relay"
                                                << "2";
        QTest::newRow("relay, signed in near only") << true << true << "loopback"
                                                    << "not signed in";
        // The emulator's default relay reaches a router of its own, not the one the test set up.
        QTest::newRow("relay without cloud()") << true << false << "relay"
                                               << "not signed in";
    }
    void aScreenReachesTheRouter()
    {
        QFETCH(bool, relay);
        QFETCH(bool, withCloud);
        QFETCH(QString, signedIn);
        QFETCH(QString, shown);
        if (withCloud)
            m_fixture->cloud();
        if (signedIn == "loopback")
            m_fixture->signInRouter();
        if (signedIn == "relay")
            m_fixture->router().signIn(QString::fromLatin1(EmulatedCloud::relayClient));
        if (relay) {
            RouterStatusModel& status = AppState::shared().routerStatus;
            status.isRemote = true;
            status.routerRemoteIp = HttpTool::relayPrefix(m_fixture->router().state().mac);
            QVERIFY(status.routerRemoteIp);
        }

        auto screen = std::make_shared<DeviceCountStandIn>();
        m_fixture->show(screen);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "DeviceCountStandIn" }));
        QCOMPARE(m_fixture->top(), static_cast<ViewController*>(screen.get()));
        m_fixture->settle();
        QCOMPARE(screen->shown(), shown);
    }

    // Before openStore() the store writes nothing; after it, each of its three files takes a row.
    void openStoreOpensTheThreeFiles()
    {
        SQliteManage& store = SQliteManage::sharedInstance();
        const auto write = [&store] {
            return QList<bool> { store.inserRouterInfoToSqilte(kDeviceMac, QStringLiteral("near"), std::nullopt,
                                                               std::nullopt),
                                 store.insertToSqilteByLinkRouterDevice(kDeviceMac, QStringLiteral("phone")),
                                 store.saveRouterBackUpDataDB(kDeviceMac, "{}", "{}", "{}") };
        };
        QCOMPARE(write(), (QList<bool> { false, false, false }));
        ScreenFixture::openStore();
        QCOMPARE(write(), (QList<bool> { true, true, true }));
        QCOMPARE(store.devceNameByMemberDB(kDeviceMac), QString("phone"));
        QVERIFY(store.isExistRouterMacByDataDB(kDeviceMac));
    }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

QTEST_MAIN(TestScreenFixture)
#include "tst_screen_fixture.moc"
