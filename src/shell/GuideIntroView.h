#pragma once

#include "GuideIntroDelegate.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <QColor>
#include <QList>
#include <QWidget>

class BlurView;
class Button;
class GuideIntroPanel;
class ImageView;
class PageControl;
class ScrollView;

// A paged introduction: full-screen pages side by side in a paging scroll view, a row of dots for the
// position and, on the last page only, a start button that ends the introduction.
//
// Layers, back to front: a backdrop picture (none set by default), a backdrop tint (clear until
// setBackgroundColor), the scroll view with the pages, the dots and the start button.
//
// When a swipe has settled (scrollViewDidEndDecelerating), with i the page now shown:
//   1. CurrentPanelIndex = i.
//   2. i is the last page: show the start button and hide the dots, and stop there; the dots keep
//      their page and neither the delegate nor the pages hear of it.
//   3. Otherwise hide the button, show the dots, LastPanelIndex = the dots' page (that page hears it
//      disappear), and move the dots to i. When i differs from LastPanelIndex the delegate hears of
//      the new page, which hears it appear, and its entrance animation runs.
// The dots stand still while the last page shows, so going back from it to the page before changes
// nothing but the button and the dots.
class GuideIntroView final : public QWidget, public ScrollViewDelegate
{
    Q_OBJECT
public:
    static constexpr int LeftToRight = 0;
    static constexpr int RightToLeft = 1;
    static constexpr int FinishTypeSkipButton = 1;
    // Fading the view out when the start button ends it; fading the button on setEnabled.
    static constexpr int SkipFadeMs = 300;
    static constexpr int EnableFadeMs = 300;
    // Bringing a page's standard parts in.
    static constexpr int EntranceMs = 300;

    explicit GuideIntroView(const QRect& frame, QWidget* parent = nullptr);

    // Takes the pages (they become subviews of the scroll view), lays them out and shows the first.
    void buildIntroductionWithPanels(const QList<GuideIntroPanel*>& panels);

    // Jumps straight to a page and settles there as after a swipe; an index out of range is ignored.
    void changeToPanelAtIndex(int index);
    // Off: the start button fades out and takes no taps, and swipes stop; on: both come back. (Hides
    // QWidget::setEnabled on purpose: the introduction itself stays enabled.)
    void setEnabled(bool enabled);
    // Tints the backdrop behind the pages.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_userBackgroundColor; }
    // Which way the pages run; set before buildIntroductionWithPanels. Right to left puts the first page
    // at the right end of the scroll view.
    void setLanguageDirection(int direction) { m_languageDirection = direction; }
    int LanguageDirection() const { return m_languageDirection; }

    // The start button's action.
    void didPressSkipButton();
    void skipIntroduction();
    // Fades the whole introduction out, leaving it in place.
    void hideWithFadeOutDuration(int durationMs);
    // The entrance of a page's standard parts: each fades in. Pages without them show no change.
    void animatePanelAtIndex(int index);

    ScrollView* MasterScrollView() const { return m_masterScrollView; }
    ::PageControl* PageControl() const { return m_pageControl; }
    Button* LeftSkipButton() const { return m_leftSkipButton; }
    ImageView* BackgroundImageView() const { return m_backgroundImageView; }
    ::BlurView* BlurView() const { return m_blurView; }
    // The plain tinted backdrop of systems without a blur view; this one has a blur view, so none.
    QWidget* BackgroundColorView() const { return nullptr; }
    int CurrentPanelIndex() const { return m_currentPanelIndex; }
    int LastPanelIndex() const { return m_lastPanelIndex; }
    QList<GuideIntroPanel*> Panels() const { return m_panels; }

    GuideIntroDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(GuideIntroDelegate* delegate) { m_delegate.reset(delegate); }

    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

private:
    // The page index shown at a content offset, and back, in the language direction.
    int panelIndexAtOffset(int offsetX) const;
    int offsetOfPanel(int index) const;
    void settle();

    ScrollView* m_masterScrollView = nullptr;
    ::PageControl* m_pageControl = nullptr;
    Button* m_leftSkipButton = nullptr;
    ImageView* m_backgroundImageView = nullptr;
    ::BlurView* m_blurView = nullptr;
    QColor m_userBackgroundColor;
    int m_currentPanelIndex = 0;
    int m_lastPanelIndex = 0;
    QList<GuideIntroPanel*> m_panels;
    int m_languageDirection = LeftToRight;
    WeakDelegate<GuideIntroDelegate> m_delegate;
};
