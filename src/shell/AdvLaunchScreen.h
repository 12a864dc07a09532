#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <QLabel>
#include <QPointer>

class RepeatingTimer;

// The launch advert: a picture over the whole window with a skip button and a 3-2-1 count. After three
// seconds, or at once when skip is tapped, it fades out over one second and removes itself from the
// window. It takes every press on the picture, so nothing below it reacts.
//
// The start-up sets the picture (ImageView::setImageWithURL with the placeholder "lauchingApp") and adds
// the advert to the window.
class AdvLaunchScreen final : public ImageView
{
    Q_OBJECT
public:
    // initWithFrame:
    explicit AdvLaunchScreen(const QRect& frame, QWidget* parent = nullptr);
    ~AdvLaunchScreen() override;

    int timeIndex() const { return m_timeIndex; }
    QLabel* downNum() const { return m_downNum; }
    Button* passBtn() const { return m_passBtn; }
    bool isCounting() const;

    // The 1 s tick: shows the count and lowers it; at 0 hides the count, stops the timer and fades out.
    void changeAgainSMSButtonState();
    // The skip button's action: the fade starts at once.
    void onClick();
    // Opacity to 0 over 1 s, then the advert leaves the window.
    void removeAnimate();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void makePassButton();

    int m_timeIndex = 3;
    QPointer<RepeatingTimer> m_timer;
    QPointer<QLabel> m_downNum;
    QPointer<Button> m_passBtn;
};
