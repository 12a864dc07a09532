/*
 * Builds the tab header, the tab pager and the chat bubbles of ViewAccessories on a new key window
 * for each test, then checks the frames, colours, tags and screenshots they produce. Each test
 * gets a white view from makeScreen, sized by its data row, and adds parts to it with
 * ViewAccessories. The tests move the shared Scheduler's clock by hand, so animations finish at
 * known times. framesOf and orangeTabs turn the built buttons into lists that QCOMPARE can match
 * against the data rows.
 */
#include "TestEnvironment.h"
#include "app/BaseViewController.h"
#include "app/widgets/ViewAccessories.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QtTest>

namespace {

// Frames come back in button order, so a comparison with a data row's list checks where each tab
// sits.
QList<QRectF> framesOf(const QList<Button*>& buttons)
{
    QList<QRectF> frames;
    for (Button* button : buttons)
        frames << ViewFrame::frame(button);
    return frames;
}

// Tags of the tabs whose titles are orange; -1 for a title neither orange nor grey.
QList<qint64> orangeTabs(const QList<Button*>& buttons)
{
    // An empty result means every title is grey, which is what tabHeader expects while the
    // indicator is still moving.
    QList<qint64> tags;
    for (Button* button : buttons) {
        if (button->titleColor() == BaseViewController::themeOrange())
            tags << ViewTag::tag(button);
        else if (button->titleColor() != ViewAccessories::tabTitleGrey())
            tags << -1;
    }
    return tags;
}

} // namespace

class TestViewAccessories : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets its own TestEnvironment, and makeScreen writes the window size into
    // it.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup()
    {
        // The window is dropped before the environment it was built under, in the reverse of their
        // creation order.
        m_window.reset();
        m_env.reset();
    }

    // Steps are "tag@ms": select the tab, then let the clock run that long.
    void tabHeader_data()
    {
        QTest::addColumn<QByteArray>("windowSize");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<QRectF>>("tabFrames");
        QTest::addColumn<QRectF>("indicator");
        QTest::addColumn<QList<qint64>>("orange");

        // Each tab starts at i·w − 0.5 and is w + 0.5 wide, where w is the window width divided by
        // the tab count. 320/2 gives tabs (−0.5, 160.5) and (159.5, 160.5). 375/2 = 187.5 gives
        // (−0.5, 188) and (187, 188). 375/3 = 125 gives tabs at −0.5, 124.5 and 249.5, each 125.5
        // wide.
        const QList<QRectF> twoOn320 { QRectF(-0.5, 0, 160.5, 45.5), QRectF(159.5, 0, 160.5, 45.5) };
        const QList<QRectF> twoOn375 { QRectF(-0.5, 0, 188, 45.5), QRectF(187, 0, 188, 45.5) };
        const QList<QRectF> threeOn375 { QRectF(-0.5, 0, 125.5, 45.5), QRectF(124.5, 0, 125.5, 45.5),
                                         QRectF(249.5, 0, 125.5, 45.5) };
        const QStringList two { "2.4G", "5G" };
        const QStringList three { "家人", "陌生人", "黑名单" };

        // The indicator is a 1-point line at y 41, w wide, at x = index·w. For example, it sits at
        // x 160 for the second of two tabs on 320, and at x 250 for the third of three on 375.
        // With no steps, the first tab is the selected one.
        QTest::newRow("two on 320, as built") << QByteArray("320x568") << two << QStringList {} << twoOn320
                                              << QRectF(0, 41, 160, 1) << QList<qint64> { 8001 };
        QTest::newRow("two on 320, the second selected")
            << QByteArray("320x568") << two << QStringList { "8002@100" } << twoOn320 << QRectF(160, 41, 160, 1)
            << QList<qint64> { 8002 };
        QTest::newRow("two on 320, the selected one again")
            << QByteArray("320x568") << two << QStringList { "8001@100" } << twoOn320 << QRectF(0, 41, 160, 1)
            << QList<qint64> { 8001 };
        // The first select is still animating when the second one arrives 50 ms later. The end
        // state must be the second select's target, tab 8001.
        QTest::newRow("two on 320, a second select cuts the first short")
            << QByteArray("320x568") << two << QStringList { "8002@50", "8001@100" } << twoOn320
            << QRectF(0, 41, 160, 1) << QList<qint64> { 8001 };
        QTest::newRow("two on 375, the second selected")
            << QByteArray("375x667") << two << QStringList { "8002@100" } << twoOn375 << QRectF(187.5, 41, 187.5, 1)
            << QList<qint64> { 8002 };
        QTest::newRow("three on 375, the last selected")
            << QByteArray("375x667") << three << QStringList { "8003@100" } << threeOn375 << QRectF(250, 41, 125, 1)
            << QList<qint64> { 8003 };
        QTest::newRow("three on 375, back to the first after the last")
            << QByteArray("375x667") << three << QStringList { "8003@100", "8001@100" } << threeOn375
            << QRectF(0, 41, 125, 1) << QList<qint64> { 8001 };
    }
    void tabHeader()
    {
        QFETCH(QByteArray, windowSize);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, steps);
        QFETCH(QList<QRectF>, tabFrames);
        QFETCH(QRectF, indicator);
        QFETCH(QList<qint64>, orange);

        QWidget* view = makeScreen(windowSize);
        const QList<Button*> buttons = ViewAccessories::addTabBar(view, titles, {});
        // addTabBar returns one button per title, in title order, tagged from 8001 upwards. The
        // tags in the steps refer to these buttons.
        QCOMPARE(buttons.size(), titles.size());
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->text(), titles[i]);
            QCOMPARE(ViewTag::tag(buttons[i]), 8001 + i);
        }
        for (const QString& step : steps) {
            // parts[0] is the tab's tag, and parts[1] is how long the shared scheduler's clock
            // runs afterwards.
            const QStringList parts = step.split('@');
            ViewAccessories::setTabBarButtonSelect(view, parts[0].toLongLong(), buttons);
            QVERIFY(orangeTabs(buttons).isEmpty()); // every title grey while the indicator moves
            // The animation moves forward by the step's milliseconds on the scheduler's clock, not
            // by waiting in real time.
            Scheduler::shared().advance(parts[1].toInt());
        }
        QCOMPARE(framesOf(buttons), tabFrames);
        // Nothing else on this screen carries IndicatorTag, so the lookup from the view reaches
        // the header's own indicator.
        QCOMPARE(ViewFrame::frame(ViewTag::viewWithTag(view, ViewAccessories::IndicatorTag)), indicator);
        QCOMPARE(orangeTabs(buttons), orange);
    }

    // The parts in the order they are built, the strip's look, and the indicator showing below the
    // 40-point container.
    void headerPartsAndTaps()
    {
        QWidget* view = makeScreen("320x568");
        QList<Button*> tapped;
        const QList<Button*> buttons
            = ViewAccessories::addTabBar(view, { "2.4G", "5G" }, [&tapped](Button* button) { tapped << button; });
        // The buttons' parent is the header's container. It sits directly on the screen view and
        // spans the full width, 40 points high.
        QWidget* container = buttons.first()->parentWidget();
        QCOMPARE(container->parentWidget(), view);
        QCOMPARE(ViewFrame::frame(container), QRectF(0, 0, 320, 40));

        // Direct children come in creation order: backdrop, rule, indicator, then each tab
        // followed by its separator. frames[i] lines up with order[i].
        const QList<QWidget*> parts = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QStringList order;
        QList<QRectF> frames;
        for (QWidget* part : parts) {
            order << part->objectName();
            frames << ViewFrame::frame(part);
        }
        QCOMPARE(order,
                 QStringList({ "tabBarBackdrop", "tabBarRule", "tabBarIndicator", "tab0", "tabSeparator0", "tab1",
                               "tabSeparator1" }));
        QCOMPARE(frames[0], QRectF(0, 0, 320, 40));
        QCOMPARE(frames[1], QRectF(0, 41, 320, 1));
        // Each separator is 0.5 wide and sits half a point left of its tab's x (−0.5 → −1, 159.5 →
        // 159).
        QCOMPARE(frames[4], QRectF(-1, 0, 0.5, 40));
        QCOMPARE(frames[6], QRectF(159, 0, 0.5, 40));
        QCOMPARE(qobject_cast<ImageView*>(parts[4])->imageName(), QString("LJTabCategaryLine.png"));
        QVERIFY(Image::exists("LJTabCategaryLine.png"));
        QCOMPARE(parts[1]->palette().color(QPalette::Window), QColor(200, 199, 204));
        // The rule is grey (200, 199, 204) at 0.6 opacity, on the same y 41 row as the indicator.
        QCOMPARE(ViewAnimation::opacity(parts[1]), 0.6);
        QCOMPARE(buttons[0]->font().pixelSize(), 15);

        // Not clipped: the orange indicator shows at y 41, below the strip.
        const QImage shot = view->grab().toImage();
        // x 80 is the middle of the first tab's 160-wide indicator. The check accepts a band of
        // reds, greens and blues rather than one exact colour, and prints the pixel's name on
        // failure.
        const QColor under = shot.pixelColor(80, 41);
        QVERIFY2(under.red() > 200 && under.green() > 100 && under.green() < 170 && under.blue() < 60,
                 qPrintable(under.name()));

        // The callback receives the tapped button in tap order: second, then first.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QCOMPARE(tapped, QList<Button*>({ buttons[1], buttons[0] }));
    }

    // Another view of the screen carries the indicator's tag, and a tab's, ahead of the header.
    void selectingLeavesLookAlikeTagsAlone()
    {
        QWidget* view = makeScreen("320x568");
        auto* badge = new QWidget(view);
        ViewTag::setTag(badge, ViewAccessories::IndicatorTag);
        ViewFrame::setFrame(badge, QRectF(10, 200, 30, 30));
        // A stray Button tagged like the second tab, with a black title, so any recolouring by the
        // selection would show.
        auto* label = new Button(view);
        ViewTag::setTag(label, 8002);
        label->setGeometry(10, 300, 60, 20);
        label->setTitleColor(Qt::black);

        const QList<Button*> buttons = ViewAccessories::addTabBar(view, { "2.4G", "5G" }, {});
        QCOMPARE(ViewTag::viewWithTag(view, ViewAccessories::IndicatorTag), badge); // the search would find it
        ViewAccessories::setTabBarButtonSelect(view, 8002, buttons);
        Scheduler::shared().advance(ViewAccessories::TabSelectMs);

        // The selection worked only through the header's own views. The badge keeps its frame, the
        // stray button keeps its black title, and the container's indicator moved to x 160.
        QCOMPARE(ViewFrame::frame(badge), QRectF(10, 200, 30, 30));
        QCOMPARE(label->titleColor(), QColor(Qt::black));
        QCOMPARE(ViewFrame::frame(ViewTag::viewWithTag(buttons[0]->parentWidget(), ViewAccessories::IndicatorTag)),
                 QRectF(160, 41, 160, 1));
        QCOMPARE(orangeTabs(buttons), QList<qint64> { 8002 });

        // Tabs handed in with the wrong view: nothing moves.
        QWidget elsewhere;
        // ignoreMessage also fails the test if the warning never appears, so each bad call below
        // must warn.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not in this view"));
        // The buttons belong to view, not to elsewhere. Tag 8009 on the next call matches no tab,
        // since the tabs run from 8001 to 8002.
        ViewAccessories::setTabBarButtonSelect(&elsewhere, 8001, buttons);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no tab tagged"));
        ViewAccessories::setTabBarButtonSelect(view, 8009, buttons);
        Scheduler::shared().advance(ViewAccessories::TabSelectMs);
        // After a full TabSelectMs, tab 8002 is still the only orange title.
        QCOMPARE(orangeTabs(buttons), QList<qint64> { 8002 });
    }

    void tabScrollViewPagesUnderTheHeader()
    {
        QWidget* view = makeScreen("375x667");
        ScrollView* pager = ViewAccessories::addTabScrollView(view, 3);
        QCOMPARE(pager->parentWidget(), view);
        // The pager sits below the 40-point header and is 84 points shorter than the screen: 667 −
        // 84 = 583 high and the full 375 wide.
        QCOMPARE(pager->geometry(), QRect(0, 40, 375, 667 - 84));
        QCOMPARE(ViewTag::viewWithTag(view, ViewAccessories::TabScrollViewTag), pager);
        QVERIFY(pager->isPagingEnabled());
        QVERIFY(!pager->bounces());
        // There is one page per tab, each one window wide: 3 × 375 = 1125.
        QCOMPARE(pager->contentSize().width(), 3 * 375);
        QCOMPARE(pager->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void bubblesWrapTheirText()
    {
        QWidget* view = makeScreen("320x568");
        ImageView* shortOne = ViewAccessories::addLeftBubbleLable(view, "好", 20);
        const QString longText = QString("路由器已经重启，请稍候再试。").repeated(4);
        ImageView* longOne = ViewAccessories::addRightBubbleLable(view, longText, 100);

        QCOMPARE(shortOne->imageName(), QString("leftBubble"));
        QCOMPARE(longOne->imageName(), QString("rightBubble"));
        // The left bubble sits at x 10 and the given y. The right bubble ends 10 points from the
        // right edge: right() + 1 = 310 on a width of 320.
        QCOMPARE(shortOne->geometry().topLeft(), QPoint(10, 20));
        QCOMPARE(longOne->geometry().right() + 1, 320 - 10);
        QCOMPARE(longOne->geometry().top(), 100);
        QCOMPARE(shortOne->size(), ViewAccessories::getBubbleViewSize("好"));
        // With empty text, the bubble takes the image's natural size, which is the lower bound for
        // any bubble.
        QCOMPARE(ViewAccessories::getBubbleViewSize(""), Image::naturalSize("leftBubble")); // never smaller

        auto* label = longOne->findChild<QLabel*>("bubbleText");
        QVERIFY(label->wordWrap());
        // The wrapped label is within 20 points below BubbleTextWidth, and the 56-character text
        // takes at least three lines.
        QVERIFY(label->width() <= ViewAccessories::BubbleTextWidth);
        QVERIFY(label->width() > ViewAccessories::BubbleTextWidth - 20);
        const int lineHeight = QFontMetrics(label->font()).height();
        QVERIFY(label->height() >= 3 * lineHeight);
        QVERIFY(label->heightForWidth(label->width()) <= label->height()); // nothing cut off
    }

    void screenshotOfTheHeaderOverTwoPages()
    {
        QWidget* view = makeScreen("375x667");
        const QList<Button*> buttons = ViewAccessories::addTabBar(view, { "2.4G", "5G" }, {});
        ScrollView* pager = ViewAccessories::addTabScrollView(view, 2);
        const QStringList networks { "Vestaro", "Vestaro-Guest", "Office", "Home-Plus" };
        // Page p's labels start at p × 375 + 15 and are 345 wide, leaving 15 points on each side.
        // Page 0 names the 2.4G band and page 1 the 5G band, matching the two tabs.
        for (int page = 0; page < 2; ++page) {
            for (int row = 0; row < networks.size(); ++row) {
                auto* label = new QLabel(QString("%1-%2").arg(networks[row], page ? "5G" : "2.4G"));
                label->setGeometry(page * 375 + 15, 20 + row * 44, 345, 44);
                pager->addSubview(label);
            }
        }
        // The tab and the pager are moved separately. After the pager's animation time, the second
        // tab must be the orange one when the screenshot is taken.
        ViewAccessories::setTabBarButtonSelect(view, 8002, buttons);
        pager->setContentOffset(QPoint(375, 0), true);
        Scheduler::shared().advance(ScrollView::ScrollAnimationMs);
        QCOMPARE(orangeTabs(buttons), QList<qint64> { 8002 });
        saveScreenshot(m_window.get(), "TabHeader-two-tabs");
    }

private:
    // A key window of the given size holding an empty white screen view.
    QWidget* makeScreen(const QByteArray& windowSize)
    {
        // The size is written before the Window is constructed. The view then takes the window's
        // rect, which is where the 320 and 375 widths of the expected frames come from.
        m_env->setEnv("VESTARO_WINDOW_SIZE", windowSize);
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        auto* view = new QWidget;
        view->setGeometry(m_window->rect());
        view->setAutoFillBackground(true);
        m_window->addSubview(view);
        view->show();
        return view;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
};

QTEST_MAIN(TestViewAccessories)
#include "tst_view_accessories.moc"
