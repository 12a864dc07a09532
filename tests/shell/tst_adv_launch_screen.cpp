// The launch advert on the virtual clock: the count, the fade, the removal, the skip button, presses
// on the picture, and its picture by address.

#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "platform/Scheduler.h"
#include "platform/WebImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "shell/AdvLaunchScreen.h"

#include <QLabel>
#include <QtTest>

namespace {

// A bare screen for the root of the navigation stack, so the advert is laid over real content;
// pressOnThePictureReachesNothingBelow puts its button on this screen's view.
class HomeScreen final : public BaseViewController
{
};

// Bounds only the waits for the picture fetched from the emulator; the countdown runs on the
// virtual clock and needs no waiting.
constexpr int kTimeoutMs = 10000;

} // namespace

class TestAdvLaunchScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Built anew in init() for each test and released in cleanup(), the environment last.
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseNavigationController> m_nav;
    std::shared_ptr<HomeScreen> m_home;

    // As the start-up shows it: the window's frame, over everything.
    QPointer<AdvLaunchScreen> showAdvert(const QString& picturePath = QString())
    {
        // The advert takes the window's size at the origin, so skipButtonLayout can compare its
        // geometry with the window's rect.
        auto* advert = new AdvLaunchScreen(QRect(QPoint(0, 0), m_window->size()));
        if (!picturePath.isEmpty()) {
            // The picture is served by the emulator at its address; lauchingApp is the placeholder
            // name, cleared once the picture arrives and kept when the fetch fails.
            advert->setImageWithURL(QUrl(QStringLiteral("http://%1%2").arg(m_env->emulatorAddress(), picturePath)),
                                    QStringLiteral("lauchingApp"));
        }
        m_window->addSubview(advert);
        advert->show();
        // Returned as a QPointer, so a test can see the advert turn null once it has deleted
        // itself.
        return advert;
    }

    // Runs the deletions the advert asked for on leaving.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    bool advertInWindow() const
    {
        // Runs the pending deferred deletions first; without that, an advert that has already left
        // would still be found as a child until the loop turns.
        settle();
        return m_window->findChild<AdvLaunchScreen*>() != nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh environment and a shown key window holding a navigation stack
        // rooted at HomeScreen, before any advert is added.
        m_env = std::make_unique<TestEnvironment>();
        m_window = std::make_unique<Window>();
        m_home = std::make_shared<HomeScreen>();
        m_nav = std::make_shared<BaseNavigationController>(m_home);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // Released in the reverse of the order init() built them, the environment last because the
        // others were made against it.
        m_nav.reset();
        m_home.reset();
        m_window.reset();
        m_env.reset();
    }

    void skipButtonLayout()
    {
        QPointer<AdvLaunchScreen> advert = showAdvert(QStringLiteral("/adv/launch1.png"));
        QCOMPARE(advert->geometry(), QRect(QPoint(0, 0), m_window->size()));
        QCOMPARE(advert->timeIndex(), 2); // the tick at creation
        Button* skip = advert->passBtn();
        // The skip button sits 70 from the right edge and 60 from the top, 60 by 30; on a 320-wide
        // window, for example, its left edge is at 250.
        QCOMPARE(skip->geometry(), QRect(m_window->width() - 70, 60, 60, 30));
        QCOMPARE(skip->cornerRadius(), 5.0);
        const QList<QLabel*> labels = skip->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[0]->text(), QStringLiteral("跳过"));
        QCOMPARE(labels[0]->geometry(), QRect(10, 5, 28, 20));
        // The count follows the 跳过 label inside the button: the label's box spans 10 to 38, where
        // the count's begins.
        QCOMPARE(advert->downNum()->geometry(), QRect(38, 5, 10, 20));
        QCOMPARE(advert->downNum()->palette().color(advert->downNum()->foregroundRole()),
                 BaseViewController::themeOrange());
        QCOMPARE(labels[0]->palette().color(labels[0]->foregroundRole()), QColor(Qt::white));
        // The first screenshot shows the placeholder; the second is taken only once the 640x1136
        // picture has loaded.
        saveScreenshot(m_window.get(), QStringLiteral("AdvLaunchScreen-placeholder"));
        QTRY_COMPARE_WITH_TIMEOUT(advert->image().size(), QSize(640, 1136), kTimeoutMs);
        saveScreenshot(m_window.get(), QStringLiteral("AdvLaunchScreen-counting"));
    }

    void countdown_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("shown"); // empty: count hidden
        QTest::addColumn<bool>("fading");
        QTest::addColumn<bool>("present");
        // The count reads 3, 2, 1 at 0, 1 and 2 s; from 3 s it is hidden and the fade runs, and by
        // 4 s the advert has removed itself.
        QTest::newRow("0 s") << 0 << "3" << false << true;
        QTest::newRow("1 s") << 1000 << "2" << false << true;
        QTest::newRow("2 s") << 2000 << "1" << false << true;
        QTest::newRow("3 s") << 3000 << "" << true << true;
        QTest::newRow("3.5 s") << 3500 << "" << true << true;
        QTest::newRow("4 s") << 4000 << "" << false << false;
    }
    void countdown()
    {
        QFETCH(int, ms);
        QFETCH(QString, shown);
        QFETCH(bool, fading);
        QFETCH(bool, present);
        QPointer<AdvLaunchScreen> advert = showAdvert();
        Scheduler::shared().advance(ms);
        QCOMPARE(advertInWindow(), present);
        if (!present) {
            // A removed advert is also deleted, which the QPointer shows by turning null.
            QVERIFY(!advert);
            return;
        }
        QCOMPARE(advert->downNum()->isVisible(), !shown.isEmpty());
        if (!shown.isEmpty())
            QCOMPARE(advert->downNum()->text(), shown);
        // At exactly 3 s counting has stopped and the fade has begun, yet opacity is still 1; it
        // drops below 1 only after 3 s, as the 3.5 s row sees.
        QCOMPARE(advert->isCounting(), ms < 3000);
        QCOMPARE(ViewAnimation::isAnimating(advert, "opacity"), fading);
        // The fade starts at 3 s.
        QCOMPARE(ViewAnimation::opacity(advert) < 1.0, ms > 3000);
    }

    void skipFadesAtOnceAndTheLateTickFindsNothing()
    {
        QPointer<AdvLaunchScreen> advert = showAdvert();
        // Halfway between the ticks at 1 s and 2 s, so the count still reads 2 when skip is
        // pressed and the fade starts at once.
        Scheduler::shared().advance(1500);
        QTest::mouseClick(advert->passBtn(), Qt::LeftButton);
        QVERIFY(ViewAnimation::isAnimating(advert, "opacity"));
        QCOMPARE(advert->downNum()->text(), QStringLiteral("2"));
        // At 2.5 s in all the skip's fade has ended and the advert has gone, before the count
        // would have reached 3 s.
        Scheduler::shared().advance(1000);
        QVERIFY(!advertInWindow());
        QVERIFY(!advert);
        // The count's own end at 3 s has nothing left to fade.
        Scheduler::shared().advance(2000);
        QVERIFY(!advertInWindow());
        // No timer is left pending once the advert has gone.
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
    }

    void pressOnThePictureReachesNothingBelow()
    {
        // A button under the advert; a click reaching it would show that the press fell through.
        auto* below = new Button(m_home->view());
        below->setGeometry(100, 300, 120, 60);
        below->show();
        QSignalSpy clicked(below, &Button::clicked);
        QPointer<AdvLaunchScreen> advert = showAdvert();
        const QPoint onButton = below->mapTo(m_window.get(), below->rect().center());
        // The advert is the widget under the button's centre, so the press lands on it; the count
        // stays at 3 and no fade starts, so a press on the picture neither skips nor reaches the
        // button.
        QCOMPARE(m_window->childAt(onButton), advert.data());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, onButton);
        QCOMPARE(clicked.size(), 0);
        QVERIFY(advert);
        QCOMPARE(advert->downNum()->text(), QStringLiteral("3"));
        QVERIFY(!ViewAnimation::isAnimating(advert, "opacity"));
    }

    void pictureArrivesOverThePlaceholder()
    {
        QPointer<AdvLaunchScreen> advert = showAdvert(QStringLiteral("/adv/launch1.png"));
        QCOMPARE(advert->imageName(), QStringLiteral("lauchingApp"));
        QTRY_COMPARE_WITH_TIMEOUT(advert->image().size(), QSize(640, 1136), kTimeoutMs);
        // Once the picture has arrived, the placeholder name is cleared.
        QVERIFY(advert->imageName().isEmpty());
    }

    void placeholderStaysWhenThePictureFails()
    {
        QPointer<AdvLaunchScreen> advert = showAdvert(QStringLiteral("/adv/launch2.png"));
        const QUrl url(QStringLiteral("http://%1/adv/launch2.png").arg(m_env->emulatorAddress()));
        // Waits for the image cache to record the failure, then one more turn of the loop so the
        // advert's handling of it has run before the placeholder is checked.
        QTRY_VERIFY_WITH_TIMEOUT(WebImageCache::shared().hasFailed(url), kTimeoutMs);
        QCoreApplication::processEvents();
        QCOMPARE(advert->imageName(), QStringLiteral("lauchingApp"));
        QVERIFY(advert->image().isNull());
    }
};

QTEST_MAIN(TestAdvLaunchScreen)
#include "tst_adv_launch_screen.moc"
