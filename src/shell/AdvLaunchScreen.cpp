#include "AdvLaunchScreen.h"

#include "app/BaseViewController.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewAnimation.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kTickMs = 1000;
constexpr int kFadeMs = 1000;

QLabel* label(const QString& text, const QRect& frame, const QColor& color, QWidget* parent)
{
    auto* view = new QLabel(text, parent);
    view->setGeometry(frame);
    view->setFont(SystemFont::ofSize(14));
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText, color);
    view->setPalette(palette);
    // Inside a button a label would take the button's text role.
    view->setForegroundRole(QPalette::WindowText);
    // Labels take no touches: presses belong to the button.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

AdvLaunchScreen::AdvLaunchScreen(const QRect& frame, QWidget* parent)
    : ImageView(parent)
{
    setObjectName(QStringLiteral("advLaunchScreen"));
    setGeometry(frame);
    setContentMode(ContentMode::ScaleToFill);
    setUserInteractionEnabled(true);
    m_timer = new RepeatingTimer(
        kTickMs, [this] { changeAgainSMSButtonState(); }, this);
    m_timer->start();
    // The first tick runs before the button exists: it only lowers the count to 2, and the label starts
    // at "3".
    m_timer->fire();
    makePassButton();
}

AdvLaunchScreen::~AdvLaunchScreen()
{
    if (m_timer)
        m_timer->stop();
}

void AdvLaunchScreen::makePassButton()
{
    m_passBtn = new Button(this);
    m_passBtn->setObjectName(QStringLiteral("passBtn"));
    m_passBtn->setGeometry(width() - 70, 60, 60, 30);
    m_passBtn->setCornerRadius(5);
    m_passBtn->setBackgroundColor(QColor(128, 128, 128));
    label(QStringLiteral("跳过"), QRect(10, 5, 28, 20), Qt::white, m_passBtn);
    m_downNum = label(QStringLiteral("3"), QRect(38, 5, 10, 20), BaseViewController::themeOrange(), m_passBtn);
    m_downNum->setObjectName(QStringLiteral("downNum"));
    connect(m_passBtn, &Button::clicked, this, &AdvLaunchScreen::onClick);
}

bool AdvLaunchScreen::isCounting() const
{
    return m_timer && m_timer->isActive();
}

void AdvLaunchScreen::changeAgainSMSButtonState()
{
    if (m_timeIndex == 0) {
        if (m_downNum)
            m_downNum->hide();
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
        }
        removeAnimate();
        return;
    }
    if (m_downNum)
        m_downNum->setText(QString::number(m_timeIndex));
    --m_timeIndex;
}

void AdvLaunchScreen::onClick()
{
    removeAnimate();
}

void AdvLaunchScreen::removeAnimate()
{
    ViewAnimation::Options fade;
    fade.durationMs = kFadeMs;
    fade.curve = ViewAnimation::Curve::EaseInOut;
    // A fade interrupted by a later one leaves the removal to that one.
    ViewAnimation::animateOpacity(this, 0.0, fade, ViewAnimation::whenFinished([self = QPointer(this)] {
                                      if (!self)
                                          return;
                                      self->hide();
                                      self->deleteLater();
                                  }));
}

void AdvLaunchScreen::mousePressEvent(QMouseEvent* event)
{
    // A press on the picture does nothing, and nothing below it hears it.
    event->accept();
}

void AdvLaunchScreen::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
