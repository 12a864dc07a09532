/*
 * Keeps the page's frame and a guarded link to the introduction showing it, which clears itself
 * when that introduction is destroyed.
 */
#include "GuideIntroPanel.h"

#include "GuideIntroView.h"

GuideIntroPanel::GuideIntroPanel(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

GuideIntroView* GuideIntroPanel::parentIntroductionView() const
{
    return m_introduction;
}

void GuideIntroPanel::setParentIntroductionView(GuideIntroView* introduction)
{
    m_introduction = introduction;
}
