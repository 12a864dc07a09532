#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "platform/Scheduler.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/router/RouterModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A screen that reads the router's system information the way the app's screens send a request: both
// callbacks wrapped by keepAlive, and using the screen through a plain `this`.
class StatusScreen final : public BaseViewController
{
    Q_OBJECT
public:
    void load()
    {
        NetWorkManage::sharedClient().RouterStatusByGetHttpWithParams(
            std::nullopt, keepAlive([this](const QJsonValue& reply) {
                const auto info = RouterReply::record<RouterModel>(reply);
                model = info ? info->MODEL.text() : QString();
                finish(QStringLiteral("success"));
            }),
            keepAlive([this](const std::optional<HttpTool::Error>&) { finish(QStringLiteral("failure")); }));
    }

    QString model; // written by the reply
    // Called from inside the callback with what the screen holds then.
    std::function<void(StatusScreen& self, const QString& how)> onFinished;

private:
    void finish(const QString& how)
    {
        if (onFinished)
            onFinished(*this, how);
    }
};

class HomeStandIn final : public BaseViewController
{
    Q_OBJECT
};

struct Seen
{
    QString how;
    bool aliveThen = false;
    QString model;
    QString title;
};

} // namespace

// A screen popped while its request is out must still be whole when the reply comes, and go as soon as
// the callbacks have run: the pending callbacks are then the only owners.
class TestKeepAlive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->emulator().setHandler(QStringLiteral("parameterlist.asp?"), [](const EmulatorServer::Request&) {
            const QJsonObject info { { "MODEL", "VR-300" }, { "SWVER", "V21.4.1.0" }, { "ALREADYLOGIN", 1 } };
            return EmulatorServer::Reply {
                200, QJsonDocument(QJsonObject { { "retSysInfo", info } }).toJson(QJsonDocument::Compact)
            };
        });
    }
    void cleanup() { m_env.reset(); }

    void aPoppedScreenOutlivesItsRequest_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("failing");
        QTest::newRow("popped at once, answered") << false << false;
        QTest::newRow("popped with the slide, answered") << true << false;
        QTest::newRow("popped at once, failed") << false << true;
        QTest::newRow("popped with the slide, failed") << true << true;
    }
    void aPoppedScreenOutlivesItsRequest()
    {
        QFETCH(bool, animated);
        QFETCH(bool, failing);
        EmulatorServer::Fault late;
        late.delayMs = 300;
        if (failing)
            late.status = 500;
        m_env->emulator().setFault(QStringLiteral("parameterlist.asp?"), late);

        Window window;
        auto nav = std::make_shared<BaseNavigationController>(std::make_shared<HomeStandIn>());
        window.setRootViewController(nav);
        window.makeKeyAndVisible();

        auto screen = std::make_shared<StatusScreen>();
        screen->setTitle(QStringLiteral("路由器信息"));
        const std::weak_ptr<ViewController> watch = screen;
        Seen seen;
        screen->onFinished = [&seen, watch](StatusScreen& self, const QString& how) {
            seen.how = how;
            seen.aliveThen = !watch.expired();
            seen.model = self.model;
            seen.title = self.title();
        };
        nav->pushViewController(screen, false);
        screen->load();
        screen.reset();

        nav->popViewControllerAnimated(animated);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(seen.how.isEmpty()); // the request is still out
        QVERIFY(!watch.expired());

        QTRY_COMPARE_WITH_TIMEOUT(seen.how, failing ? QString("failure") : QString("success"), 10000);
        QVERIFY(seen.aliveThen);
        QCOMPARE(seen.title, QString("路由器信息"));
        QCOMPARE(seen.model, failing ? QString() : QString("VR-300"));
        // Once the callbacks are released nothing holds the screen.
        QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), 5000);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestKeepAlive)
#include "tst_keep_alive.moc"
