#include "GuideView.h"

#include "FifthView.h"
#include "FirstView.h"
#include "FourView.h"
#include "GuideIntroView.h"
#include "SecondView.h"
#include "platform/Defaults.h"
#include "service/DefaultsKeys.h"

#include <QPalette>

GuideView::GuideView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("GuideView");
    setGeometry(frame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    buildIntro();
}

void GuideView::buildIntro()
{
    const QRect bounds = rect();
    auto* first = new FirstView(bounds);
    m_panle2 = new SecondView(bounds);
    auto* four = new FourView(bounds);
    auto* fifth = new FifthView(bounds);

    auto* introduction = new GuideIntroView(QRect(QPoint(0, 0), size()), this);
    introduction->setObjectName("GuideIntroView");
    introduction->setDelegate(this);
    introduction->buildIntroductionWithPanels({ first, m_panle2, four, fifth });
    introduction->show();
}

void GuideView::introduction(GuideIntroView*, GuideIntroPanel*, int index)
{
    if (index == 1)
        m_panle2->starAnimation();
    else
        m_panle2->resetAnimation();
}

void GuideView::introduction(GuideIntroView*, int)
{
    Defaults::shared().setValue(DefaultsKeys::KReadGuide, true);
    Defaults::shared().synchronize();
    // Off the window now; the panels, their timers and the fade that follows go with it on the next
    // turn of the loop (the tap that got here is still being delivered).
    hide();
    setParent(nullptr);
    deleteLater();
}
