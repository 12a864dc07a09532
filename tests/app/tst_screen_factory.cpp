/*
 * Tests ScreenFactory, a static registry that maps exact names to makers returning screens. make
 * calls the maker each time, names the result after its key, and writes a QVariantMap of options
 * as Qt properties before the view loads. If a key is unknown or read-only, or a value won't
 * convert, make returns null with a warning; a maker that returns null is also reported. An
 * unregistered name yields a PendingScreen placeholder whose back button pops it and frees it. The
 * registry outlives each test, so cleanup resets it.
 */
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/PendingScreen.h"
#include "app/ScreenFactory.h"
#include "platform/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"

#include <QRegularExpression>
#include <QtTest>

#include <optional>

namespace {

// A screen another feature opens by name, with what its openers hand over as properties.
class WiFiScreen final : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(bool isOneKeyCheckLogin MEMBER isOneKeyCheckLogin)
    Q_PROPERTY(QString routerMac MEMBER routerMac)
    Q_PROPERTY(int band MEMBER band)
    Q_PROPERTY(QString kind READ kind)
public:
    // READ with no WRITE makes kind read-only; the "read-only property" row expects make to refuse
    // it.
    QString kind() const { return QStringLiteral("wifi"); }

    // These fields back MEMBER properties, so they are writable by name through the meta-object,
    // as the option tests need.
    bool isOneKeyCheckLogin = false;
    QString routerMac;
    int band = 0;
    // What the screen saw when its view loaded: options must be in place by then.
    std::optional<bool> loadedWithOneKeyCheck;

protected:
    // Records the flag at load time; the options test forces view() afterwards to prove the
    // options were written before loading.
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        loadedWithOneKeyCheck = isOneKeyCheckLogin;
    }
};

// A screen with no properties of its own, used as the navigation root and as the maker a later
// registration replaces.
class OtherScreen final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

class TestScreenFactory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    // Clearing the registry here keeps one test's names from reaching the next.
    void cleanup()
    {
        ScreenFactory::reset();
        m_env.reset();
    }

    void theRegisteredMakerMakesTheScreen()
    {
        // made counts maker calls and last keeps the maker's result, so the test can prove make
        // returns that exact object.
        int made = 0;
        std::shared_ptr<WiFiScreen> last;
        ScreenFactory::registerScreen("SettingWiFiViewController", [&] {
            ++made;
            last = std::make_shared<WiFiScreen>();
            return last;
        });
        QVERIFY(ScreenFactory::isRegistered("SettingWiFiViewController"));
        QVERIFY(!ScreenFactory::isRegistered("settingwifiviewcontroller")); // names are exact

        const auto first = ScreenFactory::make("SettingWiFiViewController");
        QCOMPARE(made, 1);
        QCOMPARE(first.get(), last.get());
        // make names the screen after the key it was registered under.
        QCOMPARE(first->objectName(), QString("SettingWiFiViewController"));
        // Each opener gets a screen of its own.
        const auto second = ScreenFactory::make("SettingWiFiViewController");
        QCOMPARE(made, 2);
        QVERIFY(second != first);
    }

    void optionsArriveAsPropertiesBeforeTheViewLoads()
    {
        ScreenFactory::registerScreen("SettingWiFiViewController", [] { return std::make_shared<WiFiScreen>(); });
        const auto screen = ScreenFactory::make(
            "SettingWiFiViewController",
            { { "isOneKeyCheckLogin", true }, { "routerMac", "C8:3A:35:00:00:01" }, { "band", "5" } });
        QVERIFY(screen);
        auto* wifi = qobject_cast<WiFiScreen*>(screen.get());
        QVERIFY(wifi);
        QVERIFY(wifi->isOneKeyCheckLogin);
        QCOMPARE(wifi->routerMac, QString("C8:3A:35:00:00:01"));
        QCOMPARE(wifi->band, 5); // a text that reads as a number is converted
        // Nothing has loaded the view yet; view() loads it and so runs viewDidLoad.
        QVERIFY(!wifi->isViewLoaded());
        wifi->view();
        QCOMPARE(wifi->loadedWithOneKeyCheck, std::optional<bool>(true));
    }

    void anOptionTheScreenCannotTakeMakesNothing_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QString>("warning");
        // A valid key sits beside the bad one, so a single bad key refuses the whole screen.
        QTest::newRow("no such property") << QVariantMap { { "isOneKeyCheckLogin", true }, { "isOneKeyCheck", true } }
                                          << "SettingWiFiViewController has no writable property isOneKeyCheck";
        QTest::newRow("read-only property")
            << QVariantMap { { "kind", "guest" } } << "SettingWiFiViewController has no writable property kind";
        // A two-item list cannot convert to int, and the warning names the variant's type.
        QTest::newRow("value of another shape") << QVariantMap { { "band", QVariantList { 1, 2 } } }
                                                << "SettingWiFiViewController refused band = QVariantList";
    }
    void anOptionTheScreenCannotTakeMakesNothing()
    {
        QFETCH(QVariantMap, options);
        QFETCH(QString, warning);
        ScreenFactory::registerScreen("SettingWiFiViewController", [] { return std::make_shared<WiFiScreen>(); });
        // ignoreMessage silences the expected warning and also fails the test if that warning
        // never appears.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(!ScreenFactory::make("SettingWiFiViewController", options));
    }

    void aMakerThatMakesNothingIsReported()
    {
        // The maker is registered but returns an empty pointer.
        ScreenFactory::registerScreen("ParentViewController", [] { return std::shared_ptr<BaseViewController>(); });
        QTest::ignoreMessage(QtWarningMsg, "the maker registered as ParentViewController made nothing");
        QVERIFY(!ScreenFactory::make("ParentViewController"));
    }

    void anUnregisteredNameShowsAPlaceholderThatGoesBack_data()
    {
        QTest::addColumn<QVariantMap>("options");
        QTest::newRow("no options") << QVariantMap {};
        // The opener is written against the real screen; until it exists its options go nowhere.
        QTest::newRow("options for the screen to come") << QVariantMap { { "isOneKeyCheckLogin", true } };
    }
    void anUnregisteredNameShowsAPlaceholderThatGoesBack()
    {
        QFETCH(QVariantMap, options);
        QTest::ignoreMessage(QtWarningMsg,
                             "no screen registered as RouterAdminAccountViewController; showing a "
                             "placeholder");
        // Options for a name with no maker raise no property warnings; only the placeholder
        // warning is expected.
        auto pending = ScreenFactory::make("RouterAdminAccountViewController", options);
        QVERIFY(pending);
        QVERIFY(dynamic_cast<PendingScreen*>(pending.get()));
        QCOMPARE(pending->objectName(), QString("RouterAdminAccountViewController"));
        QCOMPARE(pending->title(), QString("RouterAdminAccountViewController"));

        // The placeholder sits on a real stack in a visible window so its back button is shown and
        // can be clicked.
        Window window;
        auto home = std::make_shared<OtherScreen>();
        auto nav = std::make_shared<BaseNavigationController>(home);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        nav->pushViewController(pending, false);
        BarButtonItem* back = pending->navigationItem()->leftBarButtonItem();
        QVERIFY(back && back->customView()->isVisible());

        // Once the test drops its reference, the stack is the placeholder's only owner, so the
        // watch must expire after the pop.
        std::weak_ptr<ViewController> watch = pending;
        pending.reset();
        QTest::mouseClick(back->customView(), Qt::LeftButton);
        // Advancing the shared scheduler by the slide length finishes the animated pop without
        // waiting in real time.
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(watch.expired());
    }

    void aLaterRegistrationReplacesTheEarlier()
    {
        ScreenFactory::registerScreen("SettingWiFiViewController", [] { return std::make_shared<OtherScreen>(); });
        ScreenFactory::registerScreen("SettingWiFiViewController", [] { return std::make_shared<WiFiScreen>(); });
        ScreenFactory::registerScreen("ParentViewController", [] { return std::make_shared<OtherScreen>(); });
        // The replaced name appears once, and the names come back in name order rather than
        // registration order.
        QCOMPARE(ScreenFactory::registeredNames(),
                 QStringList({ "ParentViewController", "SettingWiFiViewController" }));
        QVERIFY(qobject_cast<WiFiScreen*>(ScreenFactory::make("SettingWiFiViewController").get()));

        // An empty maker takes the name out, rather than leaving a registration that makes nothing.
        ScreenFactory::registerScreen("SettingWiFiViewController", {});
        QVERIFY(!ScreenFactory::isRegistered("SettingWiFiViewController"));
        // The pattern matches only the start of the warning's text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no screen registered as SettingWiFiViewController"));
        QVERIFY(dynamic_cast<PendingScreen*>(ScreenFactory::make("SettingWiFiViewController").get()));

        ScreenFactory::reset();
        QVERIFY(ScreenFactory::registeredNames().isEmpty());
    }

private:
    // Created in init and destroyed in cleanup, so each test gets a fresh environment.
    std::unique_ptr<TestEnvironment> m_env;
};

// The full QTEST_MAIN is used because these tests build widgets and click them.
QTEST_MAIN(TestScreenFactory)
#include "tst_screen_factory.moc"
