/*
 * Draws a row of equal dots, one per page, and a single highlighted dot that is moved over the
 * current page's dot. dotFrame places every dot from the side length and gap. Dots are tagged from
 * 100 so a tap turns back into a page index for the delegate. setCurrentPage only moves the
 * highlight, so the caller decides whether a tap changes the page.
 */
#include "MyPageControl.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"

#include <QPointer>

namespace {

constexpr int kFirstDotTag = 100;

} // namespace

MyPageControl::MyPageControl(const QRectF& frame, const QString& normalImage, const QString& highlightedImage,
                             int dotsNumber, float sideLength, int dotsGap, QWidget* parent)
    : QWidget(parent)
    , m_pageNumbers(dotsNumber)
    , m_dotsSize(sideLength)
    , m_dotsGap(dotsGap)
    , m_normalDotImage(normalImage)
    , m_highlightedDotImage(highlightedImage)
{
    ViewFrame::setFrame(this, frame);
    m_highlightedDotImageView = new ImageView(this);
    m_highlightedDotImageView->setObjectName(QStringLiteral("highlightedDot"));
    m_highlightedDotImageView->setImageNamed(highlightedImage);
    // Starts over page 0.
    ViewFrame::setFrame(m_highlightedDotImageView, dotFrame(0));
    for (int i = 0; i < dotsNumber; ++i) {
        auto* dot = new ImageView(this);
        dot->setImageNamed(normalImage);
        ViewFrame::setFrame(dot, dotFrame(i));
        ViewTag::setTag(dot, kFirstDotTag + i);
        dot->setUserInteractionEnabled(true);
        auto* tap = new TapRecognizer(dot);
        // The guard drops a tap that arrives after its dot has been destroyed.
        connect(tap, &TapRecognizer::tapped, this, [this, dot = QPointer<QWidget>(dot)] {
            if (dot)
                dotsDidTouched(dot);
        });
    }
    // On top of the normal dots.
    m_highlightedDotImageView->raise();
}

QRectF MyPageControl::dotFrame(int index) const
{
    // With side 8 and gap 6, dot 2 starts at x = 28.
    return QRectF(index * (m_dotsSize + m_dotsGap), 0, m_dotsSize, m_dotsSize);
}

void MyPageControl::setCurrentPage(int page)
{
    if (!Image::exists(m_normalDotImage) && !Image::exists(m_highlightedDotImage))
        return;
    ViewAnimation::Options instant;
    // Zero duration makes the move immediate.
    instant.durationMs = 0;
    instant.curve = ViewAnimation::Curve::EaseIn;
    ViewAnimation::animateFrame(m_highlightedDotImageView, dotFrame(page), instant);
}

void MyPageControl::dotsDidTouched(QWidget* dot)
{
    if (MyPageControlDelegate* delegate = m_delegate.get())
        delegate->pageControlDidStopAtIndex(int(ViewTag::tag(dot)) - kFirstDotTag);
}
