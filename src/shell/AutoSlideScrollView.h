#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>

class LongPressRecognizer;
class MyPageControl;
class RepeatingTimer;
class ScrollView;

// An endless, self-advancing carousel of pages with a row of dots (the home screen's banners).
//
// Only three pages are ever in the scroll view: the previous, the current and the next, at x = 0, w
// and 2 w of a paging scroll view three widths wide, which rests on the middle one. Once the user or
// the timer moves the content a whole width either way, the current page steps (wrapping around both
// ends) and the three are laid out again. With exactly two pages the previous and the next page are
// the same one, which the owner may give as one view: it is moved to the side being revealed.
//
// The owner gives the page count and each page's view through callbacks, and hears taps on the shown
// page through TapActionBlock. Page views become the banner's: those out of the three slots wait,
// hidden, under the banner and go with it, so the owner makes each page's view once and gives the
// same view for a page every time. Each page view gets one tap and one long-press recogniser of the
// banner the first time it is shown.
//
// The timer advances one page per interval while there are two or more pages. It is paused while a
// finger is on the banner (and comes back one interval after it lets go), except after a long press on
// a page (it fires at once when the press ends); startTime()/stopTime() are for the owner's screen
// appearing and leaving. A finger that comes down during the timer's slide ends the slide on its page
// at once, so a swipe always starts from a whole page and moves on one page, and a tap opens the page
// shown.
//
// The banner is an image view: its own picture (the owner's placeholder) shows while there are no
// pages. Like every image view it takes no touches until the owner turns them on
// (setUserInteractionEnabled). A press on a page stays with the page (and the scroll view), so a tap
// recogniser the owner puts on the banner itself hears only taps where no page is shown, as long as it
// keeps to the banner's own presses (TapRecognizer's default mode).
class AutoSlideScrollView final : public ImageView, public ScrollViewDelegate
{
    Q_OBJECT
public:
    using TotalPagesCount = std::function<int()>;
    using FetchContentViewAtIndex = std::function<QWidget*(int index)>;
    using TapAction = std::function<void(int index)>;

    explicit AutoSlideScrollView(const QRect& frame, QWidget* parent = nullptr);
    // With an interval of more than 0 seconds, a timer of that interval, paused until there are pages.
    AutoSlideScrollView(const QRect& frame, double animationDuration, QWidget* parent = nullptr);
    ~AutoSlideScrollView() override;

    ScrollView* scrollView() const { return m_scrollView; }

    // Asks the callback for the count at once. A count different from the last one starts over at
    // page 0 with a new row of dots.
    void setTotalPagesCount(TotalPagesCount totalPagesCount);
    TotalPagesCount totalPagesCount() const { return m_totalPagesCount; }
    // Lays the pages out again with the new callback. A page it gives no view for stays empty.
    void setFetchContentViewAtIndex(FetchContentViewAtIndex fetchContentViewAtIndex);
    FetchContentViewAtIndex fetchContentViewAtIndex() const { return m_fetchContentViewAtIndex; }
    void setTapActionBlock(TapAction tapActionBlock) { m_TapActionBlock = std::move(tapActionBlock); }
    TapAction TapActionBlock() const { return m_TapActionBlock; }

    int totalPageCount() const { return m_totalPageCount; }
    int currentPageIndex() const { return m_currentPageIndex; }
    // Only moves the dots; the pages follow scrolling alone.
    void setCurrentPageIndex(int currentPageIndex);
    // The page views now in the scroll view, in slot order (missing ones left out).
    QList<QWidget*> contentViews() const;
    // Null without an interval.
    RepeatingTimer* animationTimer() const { return m_animationTimer; }
    double animationDuration() const { return m_animationDuration; }
    // Made on first use, and only with two or more pages; null otherwise.
    MyPageControl* pageControl();
    double scrollViewStartContentOffsetX() const { return m_scrollViewStartContentOffsetX; }

    // Resume (the timer fires at once) and pause the timer; only with two or more pages.
    void startTime();
    void stopTime();

    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;
    void scrollViewWillBeginTouch(ScrollView* scrollView) override;
    void scrollViewDidEndTouch(ScrollView* scrollView) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A page view and the slot it sits in: 0 previous, 1 current, 2 next.
    struct Slot
    {
        QPointer<QWidget> view;
        int slot = 0;
    };

    bool slides() const { return m_totalPageCount >= 2; }
    int pageWidth() const;
    int getValidNextPageIndexWithPageIndex(int index) const;
    bool isValidArrayIndex(int index) const;
    void setScrollViewContentDataSource();
    void configContentViews();
    void placeSlots();
    void parkPagesOutsideSlots();
    void startOver();
    void giveRecognisers(QWidget* view);
    void animationTimerDidFired();
    void longTapGestureBegan();
    void longTapGestureEnded();
    void contentViewTapAction(const LongPressRecognizer* longPress);

    ScrollView* m_scrollView = nullptr;
    QWidget* m_bottomLine = nullptr;
    // Holds page views out of the three slots, hidden.
    QWidget* m_sparePages = nullptr;
    TotalPagesCount m_totalPagesCount;
    FetchContentViewAtIndex m_fetchContentViewAtIndex;
    TapAction m_TapActionBlock;
    int m_totalPageCount = 0;
    int m_currentPageIndex = 0;
    QList<Slot> m_contentViews;
    RepeatingTimer* m_animationTimer = nullptr;
    double m_animationDuration = 0;
    QPointer<MyPageControl> m_pageControl;
    double m_scrollViewStartContentOffsetX = 0;
    // The timer's slide is on its way to the next page.
    bool m_autoSliding = false;
    // The finger now down has pressed long.
    bool m_touchPressedLong = false;
};
