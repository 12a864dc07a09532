/*
 * Drives ActionSheet inside a KitScreen window on the virtual clock: tests build a sheet with a
 * Chooser as delegate, show it, and move it through its slide with Scheduler::advance. They then
 * press it with real mouse, drag and wheel events. settle() runs one full slide and then the
 * deferred deletes, which is what lets a test see a closed sheet gone through its QPointer.
 * Delegate calls land in Chooser::clicks as tag and index pairs, where tests check button
 * numbering, that a press after the first is ignored, and that closing from code or without a
 * delegate tells nobody.
 */
#include "KitScreen.h"
#include "platform/Scheduler.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ScrollView.h"

#include <QAbstractButton>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

namespace {

// One delegate call as recorded: the sheet's tag at the time of the call and the index of the
// button pressed.
struct Click
{
    qint64 tag;
    int index;
};

class Chooser : public QObject, public ActionSheetDelegate
{
public:
    // The tag is read from the sheet at call time, so a test can confirm which sheet answered and
    // that setTag's value came back unchanged.
    void actionSheet(ActionSheet* sheet, int buttonIndex) override { clicks.append({ sheet->tag(), buttonIndex }); }
    QList<Click> clicks;
};

QRect inWindow(QWidget* widget)
{
    // The widget's rectangle in its window's coordinates, so the sheet, its buttons, the scroll
    // viewport and the window height can all be compared on one scale.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// A finger through the window: down at `from` (window coordinates), up again `by` further, in steps.
void dragThrough(QWidget* window, const QPoint& from, const QPoint& by)
{
    // Events go to the QWindow rather than to a widget, so the window's own hit-testing picks the
    // widget under the point, as it would for a real finger.
    QWindow* handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // Four moves of a quarter each; with by (0, -200) they land 50, 100, 150 and 200 pixels above
    // from, and the release lands on the last of these.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(handle, from + by * step / 4);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
}

void settle()
{
    // One SlideMs on the virtual clock completes a show or hide slide; the deferred deletes then
    // let a sheet that has finished hiding be destroyed, which the QPointer checks depend on.
    Scheduler::shared().advance(ActionSheet::SlideMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestActionSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_kit = std::make_unique<KitScreen>(); }
    void cleanup() { m_kit.reset(); }

    void buttonsAreNumberedDestructiveFirstAndCancelLast_data()
    {
        QTest::addColumn<QString>("destructive");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("destructiveIndex");
        QTest::addColumn<int>("cancelIndex");
        QTest::newRow("connection types")
            << "" << QStringList { "DHCP自动获取IP地址", "宽带拨号上网", "静态IP", "自动检测" } << "取消"
            << QStringList { "DHCP自动获取IP地址", "宽带拨号上网", "静态IP", "自动检测", "取消" } << -1 << 4;
        QTest::newRow("with a destructive button")
            << "解绑" << QStringList { "编辑" } << "取消" << QStringList { "解绑", "编辑", "取消" } << 0 << 2;
        // An empty cancel title means no cancel button: only the two others are numbered and both
        // special indexes are -1.
        QTest::newRow("without cancel") << "" << QStringList { "75%", "50%" } << "" << QStringList { "75%", "50%" }
                                        << -1 << -1;
    }
    void buttonsAreNumberedDestructiveFirstAndCancelLast()
    {
        QFETCH(QString, destructive);
        QFETCH(QStringList, others);
        QFETCH(QString, cancel);
        QFETCH(QStringList, titles);
        QFETCH(int, destructiveIndex);
        QFETCH(int, cancelIndex);

        Chooser chooser;
        auto* sheet = new ActionSheet("上网方式", &chooser, cancel, destructive, others);
        // The test only checks that this tag comes back unchanged in the delegate call.
        sheet->setTag(2016050401);
        QCOMPARE(sheet->numberOfButtons(), int(titles.size()));
        QCOMPARE(sheet->destructiveButtonIndex(), destructiveIndex);
        QCOMPARE(sheet->cancelButtonIndex(), cancelIndex);
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(sheet->buttonTitleAtIndex(i), titles.at(i));
            QCOMPARE(sheet->button(i)->text(), titles.at(i));
            // Object names follow the same numbering as the titles, so later tests can find a
            // button by its index.
            QCOMPARE(sheet->button(i)->objectName(), QString("actionSheetButton%1").arg(i));
        }
        sheet->show();
        // The slide must be complete before the geometry below is final.
        settle();
        if (cancelIndex >= 0) {
            // Cancel is at the bottom, set apart from the button above it.
            const QRect cancelRect = inWindow(sheet->button(cancelIndex));
            const QRect above = inWindow(sheet->button(cancelIndex - 1));
            // Cancel sits at least 8 pixels below the button above it, and its bottom is 8 pixels
            // above the window's last row, height - 1.
            QVERIFY(cancelRect.top() - above.bottom() >= 8);
            QCOMPARE(cancelRect.bottom(), m_kit->window()->height() - 1 - 8);
        }
        if (destructiveIndex >= 0)
            saveScreenshot(m_kit->window(), "ActionSheet-destructive");
        // The last index is cancel when there is one and otherwise the last of the others; either
        // way the delegate must receive exactly that index.
        const int chosen = titles.size() - 1;
        QTest::mouseClick(sheet->button(chosen), Qt::LeftButton);
        QCOMPARE(chooser.clicks.size(), 1);
        QCOMPARE(chooser.clicks.first().tag, qint64(2016050401));
        QCOMPARE(chooser.clicks.first().index, chosen);
    }

    void itSlidesUpAndAwayAndFreesItself()
    {
        Chooser chooser;
        QPointer<ActionSheet> sheet = new ActionSheet(
            "节能模式", &chooser, "取消", "", { "绿色模式  功率75%", "健康模式  功率50%", "睡眠模式  功率25%" });
        sheet->show();
        const int height = m_kit->window()->height();
        // Before any time passes, the sheet's top is the first row below the window.
        QCOMPARE(inWindow(sheet).top(), height); // below the window at the start
        QCOMPARE(ActionSheet::current(), sheet.data());
        // After 125 ms the sheet is partly in view; after 250 ms its bottom rests on the window's
        // last row.
        Scheduler::shared().advance(125);
        QVERIFY(inWindow(sheet).top() < height && inWindow(sheet).bottom() > height - 1);
        Scheduler::shared().advance(125);
        QCOMPARE(inWindow(sheet).bottom(), height - 1);

        QTest::mouseClick(sheet->button(1), Qt::LeftButton);
        QCOMPARE(chooser.clicks.size(), 1);
        QCOMPARE(chooser.clicks.first().index, 1);
        QVERIFY(!ActionSheet::current()); // closing at once
        QTest::mouseClick(sheet->button(2), Qt::LeftButton); // too late: nothing
        QCOMPARE(chooser.clicks.size(), 1);
        settle();
        // Once the hide slide and the deferred delete have run, the sheet has deleted itself and
        // the window no longer has its backdrop layer.
        QVERIFY(sheet.isNull());
        QVERIFY(!m_kit->window()->overlayLayer("actionSheetLayer"));
    }

    void theBackdropTakesTapsAndDoesNothing()
    {
        Chooser chooser;
        auto* sheet = new ActionSheet("", &chooser, "自动", "", { "1", "6", "11" });
        sheet->show();
        settle();
        QWidget* backdrop = m_kit->window()->overlayLayer("actionSheetLayer");
        QVERIFY(backdrop && backdrop->isVisible());
        // A tap on the backdrop, well above the sheet.
        QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(100, 50));
        settle();
        QVERIFY(chooser.clicks.isEmpty());
        // The sheet is still the current one, so the tap neither chose a button nor closed it.
        QCOMPARE(ActionSheet::current(), sheet);
    }

    void fourteenButtonsScrollSoTheLastIsReachable_data()
    {
        QTest::addColumn<bool>("drag");
        QTest::newRow("by the finger") << true;
        QTest::newRow("by the mouse wheel") << false;
    }
    void fourteenButtonsScrollSoTheLastIsReachable()
    {
        QFETCH(bool, drag);
        QStringList channels;
        // Thirteen others plus cancel make fourteen buttons; the check on button 12 below proves
        // they do not all fit in the viewport.
        for (int channel = 1; channel <= 13; ++channel)
            channels << QString::number(channel);
        Chooser chooser;
        auto* sheet = new ActionSheet("", &chooser, "自动", "", channels);
        sheet->setTag(2016050401);
        sheet->show();
        settle();
        QCOMPARE(m_kit->window()->height(), 667);
        QCOMPARE(sheet->cancelButtonIndex(), 13);
        // However many buttons there are, the sheet's top stays inside the window.
        QVERIFY(inWindow(sheet).top() >= 0);
        saveScreenshot(m_kit->window(), "ActionSheet-14");

        auto* scroll = sheet->findChild<ScrollView*>("actionSheetScroll");
        QVERIFY(scroll);
        const QRect viewport = inWindow(scroll->viewport());
        QVERIFY(inWindow(sheet->button(12)).bottom() > viewport.bottom()); // out of sight at first
        // At most 20 turns of dragging or wheeling, stopping as soon as button 12's bottom is
        // within the viewport.
        for (int turn = 0; turn < 20 && inWindow(sheet->button(12)).bottom() > viewport.bottom(); ++turn) {
            const QPoint middle(viewport.width() / 2, viewport.height() / 2);
            if (drag) {
                // A finger pushes the list up, starting on a channel's button, and lets it settle.
                dragThrough(m_kit->window(), inWindow(sheet->button(6)).center(), QPoint(0, -200));
                // Lets any deceleration after the release run out, so the positions read next are
                // at rest.
                Scheduler::shared().advance(ScrollView::DecelerationMs);
            } else {
                // A wheel step of -120 scrolls the list towards its end; it is sent straight to
                // the viewport at its middle.
                QWheelEvent wheel(middle, scroll->viewport()->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
                                  {}, Qt::NoScrollPhase, false);
                QApplication::sendEvent(scroll->viewport(), &wheel);
            }
        }
        QVERIFY(inWindow(sheet->button(12)).bottom() <= viewport.bottom());
        // The drag was no tap on the button it started on.
        QVERIFY(chooser.clicks.isEmpty());
        QTest::mouseClick(sheet->button(12), Qt::LeftButton);
        QCOMPARE(chooser.clicks.size(), 1);
        QCOMPARE(chooser.clicks.first().index, 12);
    }

    void theCancelButtonOfALongSheetIsReachableAtOnce()
    {
        QStringList channels;
        for (int channel = 1; channel <= 13; ++channel)
            channels << QString::number(channel);
        Chooser chooser;
        auto* sheet = new ActionSheet("", &chooser, "自动", "", channels);
        sheet->show();
        settle();
        // Cancel, index 13, is clickable right after the slide without any scrolling.
        QTest::mouseClick(sheet->button(13), Qt::LeftButton);
        QCOMPARE(chooser.clicks.size(), 1);
        QCOMPARE(chooser.clicks.first().index, 13);
    }

    void closingWithoutTellingAnybody_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("no delegate") << "click";
        QTest::newRow("delegate gone") << "click, delegate gone";
        QTest::newRow("dismissed from code") << "dismiss";
        QTest::newRow("dismissed at once") << "dismiss at once";
    }
    void closingWithoutTellingAnybody()
    {
        QFETCH(QString, how);
        auto chooser = std::make_unique<Chooser>();
        // Only the "click" row builds the sheet without a delegate; the other rows pass the
        // chooser.
        QPointer<ActionSheet> sheet = new ActionSheet("上网方式", how == "click" ? nullptr : chooser.get(), "取消", "",
                                                      { "DHCP自动获取IP地址" });
        sheet->show();
        settle();
        if (how == "click") {
            QTest::mouseClick(sheet->button(0), Qt::LeftButton);
        } else if (how == "click, delegate gone") {
            Chooser* gone = chooser.get();
            chooser.reset();
            QTest::mouseClick(sheet->button(0), Qt::LeftButton);
            QVERIFY(gone); // only its address is left; nothing may call it
        } else {
            // Closing from code with index 1, which is cancel here; the flag is true for the
            // "dismiss" row and false for "dismiss at once", and neither reaches the delegate.
            sheet->dismissWithClickedButtonIndex(1, how == "dismiss");
        }
        // In every row current() is cleared at once; the settle that follows lets the sheet delete
        // itself.
        QVERIFY(!ActionSheet::current());
        settle();
        QVERIFY(sheet.isNull());
        // In the "delegate gone" row the chooser is already destroyed, so only the other rows
        // check its log.
        if (chooser)
            QVERIFY(chooser->clicks.isEmpty());
    }

    void theWindowGoingFirstTakesTheSheetWithIt()
    {
        QPointer<ActionSheet> sheet = new ActionSheet("", nullptr, "取消", "", { "1" });
        sheet->show();
        // The window is dropped partway through the slide and takes the sheet with it at once;
        // advancing the clock afterwards must not touch the destroyed sheet.
        Scheduler::shared().advance(100);
        m_kit->dropWindow();
        QVERIFY(sheet.isNull());
        Scheduler::shared().advance(1000);
    }

private:
    std::unique_ptr<KitScreen> m_kit;
};

// Widgets need a full QApplication, hence QTEST_MAIN rather than the GUI-less variant.
QTEST_MAIN(TestActionSheet)
#include "tst_action_sheet.moc"
