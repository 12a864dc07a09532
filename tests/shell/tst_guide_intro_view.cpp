/*
 * Tests GuideIntroView on its own, with pages and a delegate built here, in a 320 × 568 window.
 * The pages log their appear and disappear hooks, and the delegate logs page changes and the
 * finish call, all into one shared list that the tests compare against. Time moves only through
 * Scheduler::shared().advance, so fades are checked at exact points. Every test builds through
 * build(), which sets the delegate before it hands the pages over and adds the introduction to the
 * window last.
 */
#include "Swipe.h"
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/BlurView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "shell/GuideIntroPanel.h"
#include "shell/GuideIntroView.h"

#include <QLabel>
#include <QtTest>

namespace {

// A page with a title among the standard parts, logging the hooks it hears into a shared list.
class TitledPanel final : public GuideIntroPanel
{
public:
    // Each page gets a title label and registers it as the title among its standard parts, which
    // the introduction fades in when the page is reached.
    TitledPanel(const QRect& frame, int number, QStringList* log)
        : GuideIntroPanel(frame)
        , m_number(number)
        , m_log(log)
    {
        auto* title = new QLabel(QString("page %1").arg(number), this);
        title->setGeometry(20, 40, 200, 30);
        StandardParts parts;
        parts.title = title;
        setStandardParts(parts);
    }
    // Messages read "<number> appears" and "<number> disappears"; the log pointer is the test's
    // m_log member, so it outlives every page.
    void panelDidAppear() override { *m_log << QString("%1 appears").arg(m_number); }
    void panelDidDisappear() override { *m_log << QString("%1 disappears").arg(m_number); }
    QWidget* title() const { return standardParts().title; }

private:
    int m_number;
    QStringList* m_log;
};

// Logs "delegate: <index>" on a page change and "finished <type>" at the end; log stays null until
// init() points it at m_log.
class Recorder final : public QObject, public GuideIntroDelegate
{
public:
    void introduction(GuideIntroView*, GuideIntroPanel*, int index) override
    {
        log->append(QString("delegate: %1").arg(index));
    }
    void introduction(GuideIntroView*, int type) override { log->append(QString("finished %1").arg(type)); }
    QStringList* log = nullptr;
};

} // namespace

// What the introduction offers beyond what the guide uses.
class TestGuideIntroView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        // The size is set before the Window is made, and the tests rely on that 320 width, e.g. a
        // content offset of 320 for page 1.
        m_env->setEnv("VESTARO_WINDOW_SIZE", "320x568");
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        m_recorder.log = &m_log;
        m_log.clear();
    }
    void cleanup()
    {
        // The window goes first, then objects queued for deleteLater are flushed, so nothing is
        // left to be deleted once the environment is gone.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_env.reset();
    }

    // The pages hear themselves leave and come, and the one reached brings its standard parts in.
    void aMoveTellsThePagesAndBringsTheirPartsIn()
    {
        GuideIntroView* intro = build(3);
        QCOMPARE(ViewAnimation::opacity(page(0)->title()), 0.0); // the first page's entrance runs at once
        // After EntranceMs of scheduler time, the title stands at full opacity.
        Scheduler::shared().advance(GuideIntroView::EntranceMs);
        QCOMPARE(ViewAnimation::opacity(page(0)->title()), 1.0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page(i)->parentIntroductionView(), intro);

        // A swipe to the next page logs the leaving page's hook, then the delegate, then the
        // arriving page's hook, in that order.
        swipe(m_window.get(), -1);
        QCOMPARE(m_log, QStringList({ "0 disappears", "delegate: 1", "1 appears" }));
        QCOMPARE(ViewAnimation::opacity(page(1)->title()), 0.0);
        Scheduler::shared().advance(GuideIntroView::EntranceMs / 2);
        const qreal halfway = ViewAnimation::opacity(page(1)->title());
        // Halfway through the entrance the title is between 0.2 and 0.8 opaque, so it fades
        // gradually instead of jumping at the end.
        QVERIFY(halfway > 0.2 && halfway < 0.8);
        Scheduler::shared().advance(GuideIntroView::EntranceMs / 2);
        QCOMPARE(ViewAnimation::opacity(page(1)->title()), 1.0);
    }

    void changeToPanelSettlesAsASwipeDoes()
    {
        GuideIntroView* intro = build(3);
        // Going to page 1 by index sets the offset to 1 × 320 and the dot, and logs the same three
        // entries a swipe does.
        intro->changeToPanelAtIndex(1);
        QCOMPARE(intro->MasterScrollView()->contentOffset(), QPoint(320, 0));
        QCOMPARE(intro->PageControl()->currentPage(), 1);
        QCOMPARE(m_log, QStringList({ "0 disappears", "delegate: 1", "1 appears" }));

        m_log.clear();
        intro->changeToPanelAtIndex(2);
        QCOMPARE(intro->CurrentPanelIndex(), 2);
        QVERIFY(intro->LeftSkipButton()->isVisible());
        // Reaching the last page shows LeftSkipButton but logs nothing here.
        QVERIFY(m_log.isEmpty());

        // Indexes past either end are ignored: the view stays on page 2 at offset 2 × 320 = 640.
        intro->changeToPanelAtIndex(3);
        intro->changeToPanelAtIndex(-1);
        QCOMPARE(intro->CurrentPanelIndex(), 2);
        QCOMPARE(intro->MasterScrollView()->contentOffset(), QPoint(640, 0));
    }

    void disablingFadesTheButtonAndLocksTheSwipe()
    {
        GuideIntroView* intro = build(2);
        intro->changeToPanelAtIndex(1);
        Button* start = intro->LeftSkipButton();
        QVERIFY(start->isVisible());

        // While disabled, the button fades to 0 over EnableFadeMs and stops taking clicks, and a
        // swipe back leaves the page where it is.
        intro->setEnabled(false);
        Scheduler::shared().advance(GuideIntroView::EnableFadeMs);
        QCOMPARE(ViewAnimation::opacity(start), 0.0);
        QVERIFY(!start->isEnabled());
        swipe(m_window.get(), +1);
        QCOMPARE(intro->CurrentPanelIndex(), 1);
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          start->mapTo(m_window.get(), start->rect().center()));
        QVERIFY(!m_log.contains("finished 1"));

        // Once re-enabled, the button comes back to full opacity and a click reports "finished 1"
        // to the delegate.
        intro->setEnabled(true);
        Scheduler::shared().advance(GuideIntroView::EnableFadeMs);
        QCOMPARE(ViewAnimation::opacity(start), 1.0);
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          start->mapTo(m_window.get(), start->rect().center()));
        QVERIFY(m_log.contains("finished 1"));
        // Nobody took it off the window here, so it fades out in place.
        Scheduler::shared().advance(GuideIntroView::SkipFadeMs);
        QCOMPARE(ViewAnimation::opacity(intro), 0.0);
        QVERIFY(intro->isVisible());
    }

    // The tint sits between the backdrop picture and the pages, clear until a colour is given.
    void theBackdropTakesTheColourGiven()
    {
        GuideIntroView* intro = build(2);
        const QList<QWidget*> layers = intro->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Direct children in this order: backdrop picture, blur tint, then the scroll view that
        // holds the pages.
        QCOMPARE(layers.indexOf(intro->BackgroundImageView()), 0);
        QCOMPARE(layers.indexOf(intro->BlurView()), 1);
        QCOMPARE(layers.indexOf(intro->MasterScrollView()), 2);
        QCOMPARE(intro->BlurView()->tintColor().alpha(), 0);
        QVERIFY(intro->BackgroundImageView()->imageName().isEmpty());

        // The colour goes to the blur view's tint, and backgroundColor() returns the same value.
        intro->setBackgroundColor(QColor(10, 20, 30, 200));
        QCOMPARE(intro->BlurView()->tintColor(), QColor(10, 20, 30, 200));
        QCOMPARE(intro->backgroundColor(), QColor(10, 20, 30, 200));
    }

    // Right to left, the first page stands at the right end and the next one comes in from the left.
    void rightToLeftRunsThePagesTheOtherWay()
    {
        auto* intro = new GuideIntroView(m_window->rect());
        // The direction is set before the pages are built, so the layout starts from it: page 0 at
        // x = 2 × 320 = 640, page 2 at 0, and the offset at 640 showing page 0.
        intro->setLanguageDirection(GuideIntroView::RightToLeft);
        GuideIntroView* built = build(3, intro);
        QCOMPARE(built->LanguageDirection(), GuideIntroView::RightToLeft);
        QCOMPARE(page(0)->x(), 640);
        QCOMPARE(page(2)->x(), 0);
        QCOMPARE(built->MasterScrollView()->contentOffset(), QPoint(640, 0));

        // Right to left, a +1 swipe moves forward.
        swipe(m_window.get(), +1);
        QCOMPARE(built->CurrentPanelIndex(), 1);
        QCOMPARE(built->PageControl()->currentPage(), 1);
        swipe(m_window.get(), +1);
        QCOMPARE(built->CurrentPanelIndex(), 2);
        QVERIFY(built->LeftSkipButton()->isVisible());
    }

private:
    // A test may pass a pre-configured introduction. m_pages is reset on every call, so page(i)
    // always refers to the latest build.
    GuideIntroView* build(int pages, GuideIntroView* intro = nullptr)
    {
        if (!intro)
            intro = new GuideIntroView(m_window->rect());
        intro->setDelegate(&m_recorder);
        m_pages.clear();
        QList<GuideIntroPanel*> panels;
        for (int i = 0; i < pages; ++i) {
            auto* panel = new TitledPanel(m_window->rect(), i, &m_log);
            m_pages << panel;
            panels << panel;
        }
        intro->buildIntroductionWithPanels(panels);
        m_window->addSubview(intro);
        return intro;
    }
    TitledPanel* page(int i) const { return m_pages[i]; }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    QStringList m_log;
    Recorder m_recorder;
    QList<TitledPanel*> m_pages;
};

QTEST_MAIN(TestGuideIntroView)
#include "tst_guide_intro_view.moc"
