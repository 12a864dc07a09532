#include "AutoSlideScrollView.h"

#include "MyPageControl.h"
#include "platform/Scheduler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/ViewFrame.h"

#include <QMouseEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

const QString kNormalDotImage = QStringLiteral("AutoSlideScrollView.bundle/page_state_normal.png");
const QString kHighlightedDotImage = QStringLiteral("AutoSlideScrollView.bundle/page_state_highlight.png");
constexpr int kDotSide = 8;
constexpr int kDotGap = 8;
// Marks the recognisers this banner gave a page view, so each view gets one pair.
const QString kTapName = QStringLiteral("AutoSlideScrollView.tap");
const QString kLongPressName = QStringLiteral("AutoSlideScrollView.longPress");

} // namespace

AutoSlideScrollView::AutoSlideScrollView(const QRect& frame, QWidget* parent)
    : ImageView(parent)
{
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();

    m_scrollView = new ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("bannerScrollView"));
    // Resized with the banner in resizeEvent; set here too, as a hidden banner hears of its size late.
    m_scrollView->setGeometry(0, 0, w, h);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setContentSize(QSize(3 * w, h));
    m_scrollView->setDelegate(this);
    // Nothing scrolls until there are two pages.
    m_scrollView->setScrollEnabled(false);
    m_scrollView->viewport()->installEventFilter(this);

    m_bottomLine = new QWidget(this);
    m_bottomLine->setObjectName(QStringLiteral("bottomLine"));
    m_bottomLine->setGeometry(0, h - 1, w, 1);
    m_bottomLine->setAutoFillBackground(true);
    QPalette palette = m_bottomLine->palette();
    palette.setColor(QPalette::Window, QColor(245, 245, 245));
    m_bottomLine->setPalette(palette);
    m_bottomLine->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_sparePages = new QWidget(this);
    m_sparePages->setObjectName(QStringLiteral("sparePages"));
    m_sparePages->hide();
}

AutoSlideScrollView::AutoSlideScrollView(const QRect& frame, double animationDuration, QWidget* parent)
    : AutoSlideScrollView(frame, parent)
{
    if (animationDuration <= 0)
        return;
    m_animationDuration = animationDuration;
    m_animationTimer = new RepeatingTimer(
        int(std::lround(animationDuration * 1000)), [this] { animationTimerDidFired(); }, this);
    m_animationTimer->start();
    m_animationTimer->pause();
}

AutoSlideScrollView::~AutoSlideScrollView()
{
    // The pages go with the banner's subviews, after this body: none may call back into a half-gone
    // banner then.
    m_scrollView->setDelegate(nullptr);
    for (TapRecognizer* tap : findChildren<TapRecognizer*>(kTapName))
        tap->disconnect(this);
    for (LongPressRecognizer* longPress : findChildren<LongPressRecognizer*>(kLongPressName))
        longPress->disconnect(this);
}

QList<QWidget*> AutoSlideScrollView::contentViews() const
{
    QList<QWidget*> views;
    for (const Slot& slot : m_contentViews) {
        if (slot.view)
            views << slot.view;
    }
    return views;
}

int AutoSlideScrollView::pageWidth() const
{
    return m_scrollView->width();
}

void AutoSlideScrollView::setTotalPagesCount(TotalPagesCount totalPagesCount)
{
    m_totalPagesCount = std::move(totalPagesCount);
    const int count = m_totalPagesCount ? m_totalPagesCount() : 0;
    if (count != m_totalPageCount) {
        m_totalPageCount = count;
        startOver();
    }
    if (count <= 0)
        return;
    if (count == 1) {
        m_scrollView->setScrollEnabled(false);
    } else {
        m_scrollView->setScrollEnabled(true);
        m_scrollView->setContentOffset(QPoint(pageWidth(), 0));
        if (m_animationTimer)
            m_animationTimer->resumeAfterTimeInterval(m_animationTimer->interval());
    }
    configContentViews();
    if (MyPageControl* dots = pageControl())
        dots->raise();
}

void AutoSlideScrollView::startOver()
{
    // A new count: back to the first page, without the old pages, dots or timer.
    m_currentPageIndex = 0;
    delete m_pageControl;
    if (m_animationTimer)
        m_animationTimer->pause();
    m_scrollView->setScrollEnabled(false);
    m_contentViews.clear();
    parkPagesOutsideSlots();
    if (!slides())
        m_scrollView->setContentOffset(QPoint(0, 0));
}

void AutoSlideScrollView::setFetchContentViewAtIndex(FetchContentViewAtIndex fetchContentViewAtIndex)
{
    m_fetchContentViewAtIndex = std::move(fetchContentViewAtIndex);
    configContentViews();
}

void AutoSlideScrollView::setCurrentPageIndex(int currentPageIndex)
{
    m_currentPageIndex = currentPageIndex;
    if (MyPageControl* dots = pageControl())
        dots->setCurrentPage(currentPageIndex);
}

MyPageControl* AutoSlideScrollView::pageControl()
{
    if (!m_pageControl && slides()) {
        const QSize dot = Image::naturalSize(kNormalDotImage);
        const int n = m_totalPageCount;
        const double width = (n - 1) * kDotGap + n * dot.width();
        const QRectF frame(ViewFrame::centerX(m_scrollView) - width / 2, 0.9 * m_scrollView->height(), width,
                           dot.height());
        m_pageControl = new MyPageControl(frame, kNormalDotImage, kHighlightedDotImage, n, kDotSide, kDotGap, this);
        m_pageControl->setObjectName(QStringLiteral("pageControl"));
        m_pageControl->show();
    }
    return m_pageControl;
}

void AutoSlideScrollView::startTime()
{
    if (slides() && m_animationTimer)
        m_animationTimer->resume();
}

void AutoSlideScrollView::stopTime()
{
    if (slides() && m_animationTimer)
        m_animationTimer->pause();
}

int AutoSlideScrollView::getValidNextPageIndexWithPageIndex(int index) const
{
    if (index == -1)
        return m_totalPageCount - 1;
    if (index == m_totalPageCount)
        return 0;
    return index;
}

bool AutoSlideScrollView::isValidArrayIndex(int index) const
{
    return index >= 0 && index < m_totalPageCount;
}

void AutoSlideScrollView::setScrollViewContentDataSource()
{
    const int previous = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
    const int next = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
    m_contentViews.clear();
    if (!m_fetchContentViewAtIndex)
        return;
    // One page is previous, current and next at once: one slot, at the start.
    const QList<int> pages
        = m_totalPageCount == 1 ? QList<int> { m_currentPageIndex } : QList<int> { previous, m_currentPageIndex, next };
    for (int slot = 0; slot < pages.size(); ++slot) {
        if (!isValidArrayIndex(pages[slot]))
            continue;
        if (QWidget* view = m_fetchContentViewAtIndex(pages[slot]))
            m_contentViews << Slot { view, slot };
    }
}

void AutoSlideScrollView::configContentViews()
{
    setScrollViewContentDataSource();
    // Views that stay are left where they are rather than taken out and put back: one the finger is
    // on keeps its press.
    parkPagesOutsideSlots();
    for (const Slot& slot : std::as_const(m_contentViews)) {
        QWidget* view = slot.view;
        if (!view)
            continue;
        view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        giveRecognisers(view);
        if (view->parentWidget() != m_scrollView->contentView())
            m_scrollView->addSubview(view);
        else if (view->isHidden())
            view->show();
    }
    placeSlots();
    if (slides())
        m_scrollView->setContentOffset(QPoint(pageWidth(), 0));
}

void AutoSlideScrollView::placeSlots()
{
    for (const Slot& slot : std::as_const(m_contentViews)) {
        if (slot.view)
            ViewFrame::setLeft(slot.view, slot.slot * pageWidth());
    }
}

void AutoSlideScrollView::parkPagesOutsideSlots()
{
    const QList<QWidget*> inScrollView
        = m_scrollView->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* view : inScrollView) {
        const bool stays = std::any_of(m_contentViews.cbegin(), m_contentViews.cend(),
                                       [view](const Slot& slot) { return slot.view == view; });
        if (stays)
            continue;
        view->hide();
        view->setParent(m_sparePages);
    }
}

void AutoSlideScrollView::giveRecognisers(QWidget* view)
{
    if (view->findChild<TapRecognizer*>(kTapName, Qt::FindDirectChildrenOnly))
        return;
    auto* longPress = new LongPressRecognizer(view);
    longPress->setObjectName(kLongPressName);
    connect(longPress, &LongPressRecognizer::began, this, &AutoSlideScrollView::longTapGestureBegan);
    connect(longPress, &LongPressRecognizer::ended, this, &AutoSlideScrollView::longTapGestureEnded);
    auto* tap = new TapRecognizer(view);
    tap->setObjectName(kTapName);
    // Watching without keeping the press, so that a drag that starts on the page moves the scroll view.
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this,
            [this, longPress = QPointer<LongPressRecognizer>(longPress)] { contentViewTapAction(longPress); });
}

void AutoSlideScrollView::contentViewTapAction(const LongPressRecognizer* longPress)
{
    // The release that ends a long press is no tap. The tap recogniser hears the release before the
    // long-press one (it watches the whole application), so the long press still reads as begun here.
    if (longPress && longPress->hasBegun())
        return;
    const TapAction action = m_TapActionBlock;
    if (action)
        action(m_currentPageIndex);
}

void AutoSlideScrollView::longTapGestureBegan()
{
    m_touchPressedLong = true;
    if (slides() && m_animationTimer)
        m_animationTimer->pause();
}

void AutoSlideScrollView::longTapGestureEnded()
{
    startTime();
}

void AutoSlideScrollView::animationTimerDidFired()
{
    const QPoint offset = m_scrollView->contentOffset();
    m_autoSliding = true;
    m_scrollView->setContentOffset(QPoint(offset.x() + pageWidth(), offset.y()), true);
}

void AutoSlideScrollView::scrollViewWillBeginTouch(ScrollView* scrollView)
{
    m_touchPressedLong = false;
    if (!slides())
        return;
    if (m_animationTimer)
        m_animationTimer->pause();
    // The slide ends on its page now rather than where the finger caught it.
    if (m_autoSliding)
        scrollView->setContentOffset(QPoint(2 * pageWidth(), 0));
    m_autoSliding = false;
}

void AutoSlideScrollView::scrollViewDidEndTouch(ScrollView*)
{
    // After a long press the timer fires at once (longTapGestureEnded); else one interval on.
    if (slides() && m_animationTimer && !m_touchPressedLong)
        m_animationTimer->resumeAfterTimeInterval(m_animationTimer->interval());
}

void AutoSlideScrollView::scrollViewDidScroll(ScrollView* scrollView)
{
    const int w = pageWidth();
    if (!slides() || w <= 0)
        return;
    const int x = scrollView->contentOffset().x();
    if (m_totalPageCount == 2) {
        // Previous and next are the same page, maybe the same view: it goes where the content is
        // heading.
        for (const Slot& slot : std::as_const(m_contentViews)) {
            if (!slot.view)
                continue;
            if (x > m_scrollViewStartContentOffsetX && slot.slot == 2)
                ViewFrame::setLeft(slot.view, 2 * w);
            else if (x < m_scrollViewStartContentOffsetX && slot.slot == 0)
                ViewFrame::setLeft(slot.view, 0);
        }
    }
    if (x >= 2 * w) {
        m_autoSliding = false;
        setCurrentPageIndex(getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1));
        configContentViews();
        m_scrollView->setContentOffset(QPoint(w, 0));
    } else if (x <= 0) {
        setCurrentPageIndex(getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1));
        configContentViews();
    }
}

void AutoSlideScrollView::scrollViewWillBeginDragging(ScrollView* scrollView)
{
    m_scrollViewStartContentOffsetX = scrollView->contentOffset().x();
    if (m_animationTimer)
        m_animationTimer->pause();
}

void AutoSlideScrollView::scrollViewDidEndDragging(ScrollView*, bool)
{
    if (slides() && m_animationTimer)
        m_animationTimer->resumeAfterTimeInterval(m_animationTimer->interval());
}

void AutoSlideScrollView::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    scrollView->setContentOffset(QPoint(pageWidth(), 0), true);
}

bool AutoSlideScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // A scroll view that scrolls keeps the presses it gets; one that does not (a single page) would
    // hand them on to the banner. A press on a page is the page's.
    if (watched != m_scrollView->viewport() || event->type() != QEvent::MouseButtonPress
        || m_scrollView->isScrollEnabled())
        return false;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    QWidget* pressed = m_scrollView->viewport()->childAt(at);
    return std::any_of(m_contentViews.cbegin(), m_contentViews.cend(), [pressed](const Slot& slot) {
        return slot.view && pressed && (pressed == slot.view || slot.view->isAncestorOf(pressed));
    });
}

void AutoSlideScrollView::resizeEvent(QResizeEvent* event)
{
    ImageView::resizeEvent(event);
    const QSize size = this->size();
    if (m_scrollView->size() == size)
        return;
    m_scrollView->setGeometry(QRect(QPoint(0, 0), size));
    m_scrollView->setContentSize(QSize(3 * size.width(), size.height()));
    placeSlots();
    if (slides())
        m_scrollView->setContentOffset(QPoint(pageWidth(), 0));
}
