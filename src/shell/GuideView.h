#pragma once

#include "GuideIntroDelegate.h"

#include <QWidget>

class SecondView;

// The first-run guide laid over the whole window: four panels in a GuideIntroView. Reaching the second
// panel flies its users out, reaching any other puts them back; the start button on the last panel
// marks the guide as read (DefaultsKeys::KReadGuide, written to disk at once) and takes the guide off
// the window, its panels' animations with it.
class GuideView final : public QWidget, public GuideIntroDelegate
{
    Q_OBJECT
public:
    // frame: the window's.
    explicit GuideView(const QRect& frame, QWidget* parent = nullptr);

    void buildIntro();
    SecondView* panle2() const { return m_panle2; }

    void introduction(GuideIntroView* introduction, GuideIntroPanel* panel, int index) override;
    void introduction(GuideIntroView* introduction, int finishType) override;

private:
    SecondView* m_panle2 = nullptr;
};
