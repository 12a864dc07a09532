/*
 * Builds the introduction's layers and lays the pages side by side in a paging scroll view,
 * mapping page indexes to content offsets in either language direction. Swipes end in
 * scrollViewDidEndDecelerating and jumps in changeToPanelAtIndex. Both go through settle, which
 * picks the page shown, switches between the dots and the start button, tells the old and new
 * pages and the delegate, and runs the entrance. The start button leads to skipIntroduction, which
 * tells the delegate before fading the view out.
 */
#include "GuideIntroView.h"

#include "GuideIntroPanel.h"
#include "app/BaseViewController.h"
#include "platform/ui/BlurView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"

#include <QPointer>

namespace {

// The platform's orange, for the current page's dot.
const QColor kSystemOrange(255, 149, 0);
const QColor kOtherDots(224, 224, 224);

ViewAnimation::Options lasting(int durationMs)
{
    ViewAnimation::Options options;
    options.durationMs = durationMs;
    return options;
}

// Fades a view to full opacity and then drops its opacity effect: Qt cannot draw an effect inside
// another, and the whole introduction fades out when it ends.
void fadeIn(QWidget* view, int durationMs)
{
    // The completion holds a guarded pointer, so a part deleted during the fade is left alone, and
    // an unfinished fade keeps its effect.
    ViewAnimation::animateOpacity(view, 1.0, lasting(durationMs), [view = QPointer<QWidget>(view)](bool finished) {
        if (finished && view)
            view->setGraphicsEffect(nullptr);
    });
}

} // namespace

GuideIntroView::GuideIntroView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();

    m_backgroundImageView = new ImageView(this);
    m_backgroundImageView->setObjectName("BackgroundImageView");
    m_backgroundImageView->setGeometry(0, 0, w, h);

    m_blurView = new ::BlurView(this);
    m_blurView->setObjectName("BlurView");
    m_blurView->setGeometry(0, 0, w, h);

    m_masterScrollView = new ScrollView(this);
    m_masterScrollView->setObjectName("MasterScrollView");
    m_masterScrollView->setGeometry(0, 0, w, h);
    m_masterScrollView->setPagingEnabled(true);
    m_masterScrollView->setDelegate(this);

    m_pageControl = new ::PageControl(this);
    m_pageControl->setObjectName("PageControl");
    // Centred and 148 wide, 48 above the bottom: for w = 375 the dots start at x = 113.5.
    ViewFrame::setFrame(m_pageControl, QRectF((w - 148) / 2.0, h - 48, 148, 37));
    m_pageControl->setCurrentPageIndicatorTintColor(kSystemOrange);
    m_pageControl->setPageIndicatorTintColor(kOtherDots);
    m_pageControl->setCurrentPage(0);

    const qreal screenWidth = Window::screenSize().width();
    m_leftSkipButton = new Button(this);
    m_leftSkipButton->setObjectName("LeftSkipButton");
    // Sized from the screen, not the frame: on a 320-wide screen x = 30 and width 260, which
    // leaves 30 on each side.
    ViewFrame::setFrame(m_leftSkipButton, QRectF(0.09375 * screenWidth, h - 80, 0.8125 * screenWidth, 40));
    m_leftSkipButton->setCornerRadius(20);
    m_leftSkipButton->setBorderColor(BaseViewController::themeOrange());
    m_leftSkipButton->setBorderWidth(0.5);
    m_leftSkipButton->setTitleColor(BaseViewController::themeOrange());
    m_leftSkipButton->setFont(SystemFont::ofSize(16));
    m_leftSkipButton->setText(tr("立即体验"));
    m_leftSkipButton->hide();
    connect(m_leftSkipButton, &Button::clicked, this, &GuideIntroView::didPressSkipButton);
}

void GuideIntroView::buildIntroductionWithPanels(const QList<GuideIntroPanel*>& panels)
{
    m_panels = panels;
    for (GuideIntroPanel* panel : panels)
        panel->setParentIntroductionView(this);

    m_blurView->stackUnder(m_masterScrollView);

    if (!panels.isEmpty()) {
        m_pageControl->setNumberOfPages(int(panels.size()));
        m_leftSkipButton->hide();
    }

    for (int i = 0; i < panels.size(); ++i) {
        GuideIntroPanel* panel = panels[i];
        // Each page is one view wide, so 4 pages of width 375, left to right, sit at 0, 375, 750
        // and 1125.
        panel->setGeometry(offsetOfPanel(i), 0, width(), height());
        m_masterScrollView->addSubview(panel);
        panel->show();
    }
    m_masterScrollView->setContentSize(QSize(int(panels.size()) * width(), height()));
    if (!panels.isEmpty())
        m_masterScrollView->setContentOffset(QPoint(offsetOfPanel(0), 0));
    // Runs the first page's entrance without settle, so the delegate does not hear of page 0 and
    // CurrentPanelIndex keeps its initial 0.
    animatePanelAtIndex(0);
}

int GuideIntroView::offsetOfPanel(int index) const
{
    const int count = int(m_panels.size());
    // Right to left mirrors the slot: with 4 pages, index 0 takes slot 3, at offset 3 × width.
    const int slot = m_languageDirection == RightToLeft ? count - 1 - index : index;
    return slot * width();
}

int GuideIntroView::panelIndexAtOffset(int offsetX) const
{
    const int count = int(m_panels.size());
    // Integer division truncates and qBound clamps, so offset 1125 at width 375 gives slot 3, and
    // offsets past either end give the end page. The constructor gives the scroll view the view's
    // full width, which makes this the inverse of offsetOfPanel.
    const int slot = qBound(0, offsetX / m_masterScrollView->width(), count - 1);
    return m_languageDirection == RightToLeft ? count - 1 - slot : slot;
}

void GuideIntroView::scrollViewDidEndDecelerating(ScrollView*)
{
    settle();
}

void GuideIntroView::settle()
{
    // With no pages there is nothing to show, and a zero width would divide by zero in
    // panelIndexAtOffset.
    if (m_panels.isEmpty() || m_masterScrollView->width() <= 0)
        return;
    m_currentPanelIndex = panelIndexAtOffset(m_masterScrollView->contentOffset().x());
    // The last page returns here, so the dots keep the number of the page settled on before it.
    if (m_currentPanelIndex == m_panels.size() - 1) {
        m_leftSkipButton->show();
        m_pageControl->hide();
        return;
    }
    m_leftSkipButton->hide();
    m_pageControl->show();
    // The dots hold the last page settled on other than the final one, or 0 before any.
    m_lastPanelIndex = m_pageControl->currentPage();
    if (m_lastPanelIndex < m_panels.size())
        m_panels[m_lastPanelIndex]->panelDidDisappear();
    m_pageControl->setCurrentPage(m_currentPanelIndex);
    if (m_lastPanelIndex == m_currentPanelIndex)
        return;
    GuideIntroPanel* panel = m_panels[m_currentPanelIndex];
    // The delegate may take the whole introduction down.
    QPointer<GuideIntroView> self(this);
    if (m_delegate)
        m_delegate->introduction(this, panel, m_currentPanelIndex);
    if (!self)
        return;
    // Reached only when the page changed and this view survived the delegate call.
    panel->panelDidAppear();
    animatePanelAtIndex(m_currentPanelIndex);
}

void GuideIntroView::changeToPanelAtIndex(int index)
{
    if (index < 0 || index >= m_panels.size())
        return;
    m_masterScrollView->setContentOffset(QPoint(offsetOfPanel(index), 0));
    // Settles at once instead of waiting for a deceleration callback, so the dots, the button, the
    // pages and the delegate all follow the jump.
    settle();
}

void GuideIntroView::setEnabled(bool enabled)
{
    // The button stops or starts taking taps at once, while its opacity changes over EnableFadeMs.
    m_leftSkipButton->setEnabled(enabled);
    if (enabled)
        fadeIn(m_leftSkipButton, EnableFadeMs);
    else
        ViewAnimation::animateOpacity(m_leftSkipButton, 0.0, lasting(EnableFadeMs));
    m_masterScrollView->setScrollEnabled(enabled);
}

void GuideIntroView::setBackgroundColor(const QColor& color)
{
    m_userBackgroundColor = color;
    m_blurView->setTintColor(color);
}

void GuideIntroView::didPressSkipButton()
{
    skipIntroduction();
}

void GuideIntroView::skipIntroduction()
{
    // The delegate usually takes the introduction off screen here; the fade then finishes unseen.
    QPointer<GuideIntroView> self(this);
    if (m_delegate)
        m_delegate->introduction(this, FinishTypeSkipButton);
    // The fade starts only if the delegate left this view alive.
    if (self)
        hideWithFadeOutDuration(SkipFadeMs);
}

void GuideIntroView::hideWithFadeOutDuration(int durationMs)
{
    ViewAnimation::animateOpacity(this, 0.0, lasting(durationMs));
}

void GuideIntroView::animatePanelAtIndex(int index)
{
    if (index < 0 || index >= m_panels.size())
        return;
    const GuideIntroPanel::StandardParts& parts = m_panels[index]->standardParts();
    // The five parts go in a fixed order; parts never set, or already deleted, come back null and
    // are skipped.
    for (QWidget* part : { parts.header.data(), parts.title.data(), parts.description.data(), parts.separator.data(),
                           parts.image.data() }) {
        if (!part)
            continue;
        ViewAnimation::setOpacity(part, 0.0);
        fadeIn(part, EntranceMs);
    }
}
