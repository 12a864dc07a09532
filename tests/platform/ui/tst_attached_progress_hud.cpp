/*
 * Tests AttachedProgressHUD, an overlay placed over a host view that blocks clicks on that host
 * while showing progress text. init builds a KitScreen with three buttons: one in the screen's
 * view, one as the navigation bar's right item, and one placed directly on the window over the
 * bottom of the screen. Clicking all three shows exactly which area a HUD covers. Fades and
 * delayed hides run on Scheduler time. Tests also check how HUDs are found by their host, how they
 * stack, how they follow the host's size, and how their lifetime is tied to the host.
 */
#include "KitScreen.h"
#include "platform/Scheduler.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

class TestAttachedProgressHUD : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_kit = std::make_unique<KitScreen>();
        // Placed at (20, 20), size 100 x 40, inside the screen's content view.
        m_inScreen = addButton(m_kit->view(), "保存");
        auto* right = new Button;
        right->setText("保存");
        right->resize(50, 30);
        // A raw pointer is kept only so a QSignalSpy can watch the bar button's clicks.
        m_onBar = right;
        m_kit->navigation()->topViewController()->navigationItem()->setRightBarButtonItem(
            std::make_unique<BarButtonItem>(right));
        // A view of the window outside the navigation view, over the bottom of the screen.
        m_outside = addButton(m_kit->window(), "外面");
        m_outside->move(20, m_kit->window()->height() - 60);
        // Puts the window's overlay layers back on top after the outside button was added as a
        // direct child of the window.
        m_kit->window()->raiseOverlayLayers();
    }
    void cleanup() { m_kit.reset(); }

    void itRefusesClicksToItsHostOnly_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("screenButtonClicks");
        QTest::addColumn<bool>("barButtonClicks");
        // A HUD on the screen's view blocks the screen button but not the bar button. A HUD on the
        // navigation view blocks both. The button outside the navigation view clicks in both rows.
        QTest::newRow("on the screen") << "screen" << false << true;
        QTest::newRow("on the navigation view") << "navigation" << false << false;
    }
    void itRefusesClicksToItsHostOnly()
    {
        QFETCH(QString, host);
        QFETCH(bool, screenButtonClicks);
        QFETCH(bool, barButtonClicks);
        QWidget* view = host == "screen" ? m_kit->view() : m_kit->navigation()->view();
        auto* hud = AttachedProgressHUD::showHUDAddedTo(view, true);
        hud->setDetailsLabelText("WiFi重启中过程约一分钟\n请耐心等候");
        // The HUD fills its host exactly, and HUDForView finds it.
        QCOMPARE(hud->geometry(), view->rect());
        QCOMPARE(AttachedProgressHUD::HUDForView(view), hud);

        QSignalSpy screenClicks(m_inScreen, &Button::clicked);
        QSignalSpy barClicks(m_onBar, &Button::clicked);
        QSignalSpy outsideClicks(m_outside, &Button::clicked);
        QTest::mouseClick(m_inScreen, Qt::LeftButton);
        QTest::mouseClick(m_onBar, Qt::LeftButton);
        QTest::mouseClick(m_outside, Qt::LeftButton);
        QCOMPARE(screenClicks.count(), screenButtonClicks ? 1 : 0);
        QCOMPARE(barClicks.count(), barButtonClicks ? 1 : 0);
        QCOMPARE(outsideClicks.count(), 1);

        // Once gone, the host takes clicks again.
        QVERIFY(AttachedProgressHUD::hideHUDForView(view, false));
        QVERIFY(!AttachedProgressHUD::HUDForView(view));
        // Once the HUD is gone, a second hide finds nothing and returns false.
        QVERIFY(!AttachedProgressHUD::hideHUDForView(view, false));
        QTest::mouseClick(m_inScreen, Qt::LeftButton);
        // The screen button's count is now one more than before the hide; in the first row it was
        // blocked, so it reaches 1.
        QCOMPARE(screenClicks.count(), screenButtonClicks ? 2 : 1);
    }

    void aDelayedHideFadesFromTheDelayOn()
    {
        auto* hud = AttachedProgressHUD::showHUDAddedTo(m_kit->navigation()->view(), true);
        hud->setLabelText("检测中...");
        QPointer<AttachedProgressHUD> watch(hud);
        // The HUD stays fully shown until the 1000 ms delay. It then fades, is still visible at
        // 1150 and 1299 ms, and is gone from lookup and from view at 1300 ms.
        hud->hide(true, 1000);
        Scheduler::shared().advance(900);
        QCOMPARE(AttachedProgressHUD::HUDForView(m_kit->navigation()->view()), hud);
        QVERIFY(hud->isVisible());
        Scheduler::shared().advance(250); // 1.15 s: fading
        QVERIFY(hud->isVisible());
        Scheduler::shared().advance(149);
        QVERIFY(hud->isVisible());
        Scheduler::shared().advance(1); // 1.3 s
        QVERIFY(!AttachedProgressHUD::HUDForView(m_kit->navigation()->view()));
        QVERIFY(!hud->isVisible());
        // The HUD is freed by deferred deletion. Running those events deletes it, which the
        // QPointer confirms by becoming null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
    }

    void itFadesInAndOut()
    {
        // Sample the box's middle as the opacity moves.
        auto* hud = AttachedProgressHUD::showHUDAddedTo(m_kit->view(), true);
        // Grabs the host and samples a point 30 px below its centre. It returns 255 minus the gray
        // level, so a darker box gives a larger number, and the fade-in must raise it step by
        // step.
        const auto boxDarkness = [&] {
            const QImage image = m_kit->view()->grab().toImage();
            const QPoint middle = image.rect().center() + QPoint(0, 30);
            return 255 - qGray(image.pixel(middle));
        };
        const int start = boxDarkness();
        Scheduler::shared().advance(AttachedProgressHUD::FadeMs / 2);
        const int half = boxDarkness();
        Scheduler::shared().advance(AttachedProgressHUD::FadeMs / 2);
        const int full = boxDarkness();
        QVERIFY2(start < half && half < full, qPrintable(QString("%1 %2 %3").arg(start).arg(half).arg(full)));
        hud->hide(true);
        // Half of an animated hide must already make the box lighter than when fully shown.
        Scheduler::shared().advance(AttachedProgressHUD::FadeMs / 2);
        QVERIFY(boxDarkness() < full);
    }

    void itFollowsItsHostsSizeAndStaysOnTop()
    {
        auto* host = new QWidget(m_kit->view());
        host->setGeometry(0, 0, 200, 200);
        host->show();
        auto* hud = AttachedProgressHUD::showHUDAddedTo(host, false);
        host->resize(300, 120);
        // After the host is resized to 300 x 120, the HUD matches that size, and a button added to
        // the host later still cannot be clicked.
        QCOMPARE(hud->geometry(), QRect(0, 0, 300, 120));
        auto* later = addButton(host, "后来的");
        QSignalSpy clicks(later, &Button::clicked);
        QTest::mouseClick(later, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
    }

    void aHostThatTakesClicksItselfGetsNone()
    {
        auto* host = addButton(m_kit->view(), "开始测速");
        host->resize(200, 100);
        // The host is itself a button, and a HUD attached to it blocks the host's own clicks.
        AttachedProgressHUD::showHUDAddedTo(host, false);
        QSignalSpy clicks(host, &Button::clicked);
        QTest::mouseClick(host, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
    }

    void theNewestIsFoundFirst()
    {
        auto* first = AttachedProgressHUD::showHUDAddedTo(m_kit->view(), false);
        auto* second = AttachedProgressHUD::showHUDAddedTo(m_kit->view(), false);
        // HUDForView returns the most recently shown HUD; hiding that one makes the earlier HUD
        // the one found.
        QCOMPARE(AttachedProgressHUD::HUDForView(m_kit->view()), second);
        second->hide(false);
        QCOMPARE(AttachedProgressHUD::HUDForView(m_kit->view()), first);
    }

    // Two animated hides take both overlays away: the one fading out is not found again.
    void twoAnimatedHidesLeaveNoOverlay()
    {
        QPointer<AttachedProgressHUD> first = AttachedProgressHUD::showHUDAddedTo(m_kit->view(), false);
        QPointer<AttachedProgressHUD> second = AttachedProgressHUD::showHUDAddedTo(m_kit->view(), false);
        // Each hide takes the newest HUD that is not already fading out, so a third hide finds
        // none. After the fade, both overlays are hidden but not yet deleted, and the screen
        // button takes clicks again.
        QVERIFY(AttachedProgressHUD::hideHUDForView(m_kit->view(), true));
        QCOMPARE(AttachedProgressHUD::HUDForView(m_kit->view()), first.data());
        QVERIFY(AttachedProgressHUD::hideHUDForView(m_kit->view(), true));
        QVERIFY(!AttachedProgressHUD::HUDForView(m_kit->view()));
        QVERIFY(!AttachedProgressHUD::hideHUDForView(m_kit->view(), true));
        Scheduler::shared().advance(AttachedProgressHUD::FadeMs);
        QVERIFY(first && !first->isVisible());
        QVERIFY(second && !second->isVisible());

        QSignalSpy clicks(m_inScreen, &Button::clicked);
        QTest::mouseClick(m_inScreen, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
    }

    void itDiesWithItsHost_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::newRow("a delayed hide") << "delayed hide";
        QTest::newRow("a fade out") << "fade out";
        QTest::newRow("a fade in") << "fade in";
    }
    // The host is deleted while a delayed hide, a fade-out or a fade-in is pending. The HUD must
    // be destroyed along with it, and the pending timing must not touch it afterwards.
    void itDiesWithItsHost()
    {
        QFETCH(QString, pending);
        auto* host = new QWidget(m_kit->view());
        host->resize(200, 200);
        host->show();
        QPointer<AttachedProgressHUD> hud = AttachedProgressHUD::showHUDAddedTo(host, true);
        // Lets the first HUD's fade-in finish, so each row starts from a fully shown overlay.
        Scheduler::shared().advance(AttachedProgressHUD::FadeMs);
        if (pending == "delayed hide")
            hud->hide(true, 1000);
        else if (pending == "fade out")
            hud->hide(true);
        else
            AttachedProgressHUD::showHUDAddedTo(host, true);
        Scheduler::shared().advance(100);
        delete host;
        QVERIFY(hud.isNull());
        Scheduler::shared().advance(5000); // nothing left to run on a freed overlay
    }

    void textScreenshot()
    {
        auto* hud = AttachedProgressHUD::showHUDAddedTo(m_kit->navigation()->view(), false);
        hud->setDetailsLabelText("WiFi重启中过程约一分钟\n请耐心等候");
        // The details text reads back exactly, including its line break.
        QCOMPARE(hud->detailsLabelText(), QString("WiFi重启中过程约一分钟\n请耐心等候"));
        saveScreenshot(m_kit->window(), "AttachedProgressHUD-text");
    }

private:
    // Adds a visible 100 x 40 button at (20, 20) inside parent, which owns it.
    Button* addButton(QWidget* parent, const QString& title)
    {
        auto* button = new Button(parent);
        button->setText(title);
        button->setGeometry(20, 20, 100, 40);
        button->show();
        return button;
    }

    // Rebuilt for each test; cleanup releases the whole screen along with its buttons and HUDs.
    std::unique_ptr<KitScreen> m_kit;
    Button* m_inScreen = nullptr;
    Button* m_onBar = nullptr;
    Button* m_outside = nullptr;
};

QTEST_MAIN(TestAttachedProgressHUD)
#include "tst_attached_progress_hud.moc"
