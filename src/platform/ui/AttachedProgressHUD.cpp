/*
 * Draws a progress box as a transparent child that covers its host and swallows its clicks. The
 * constructor sizes it to the host and makes the spinner timer; showHUDAddedTo() raises, shows and
 * optionally fades it in; hide() fades it out, and finish() stops everything and deletes it later.
 * Opacity is never stored: paintEvent() asks opacity(), which blends from m_fadeFrom towards 1 or
 * 0 by the progress of the animation under the fade key. The filter on the host keeps the overlay
 * sized and on top, while m_gone and m_fadingOut decide what HUDForView() returns and make hide()
 * and finish() act once.
 */
#include "AttachedProgressHUD.h"

#include "SystemFont.h"
#include "ViewAnimation.h"
#include "platform/Scheduler.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {
// Fade-in and fade-out run under this one key, and opacity() reads whichever is current.
constexpr const char* kFadeKey = "fade";
constexpr int kSpinnerSize = 37;
constexpr int kSpokes = 12;
constexpr int kMargin = 20;
constexpr int kPadding = 8;
constexpr int kTextWidth = 260;

QFont labelFont()
{
    return SystemFont::boldOfSize(16);
}

QFont detailsFont()
{
    return SystemFont::boldOfSize(12);
}
} // namespace

AttachedProgressHUD::AttachedProgressHUD(QWidget* host)
    : QWidget(host)
{
    setObjectName(QStringLiteral("attachedProgressHUD"));
    setGeometry(host->rect());
    // 1000 / 12 is 83 ms per step in integer arithmetic, so the bright spoke goes round in about
    // 996 ms.
    m_spinner = new RepeatingTimer(
        1000 / kSpokes,
        [this] {
            m_frame = (m_frame + 1) % kSpokes;
            // Repaints only the box, not the whole host-sized overlay.
            update(boxRect());
        },
        this);
    // Watching the host is how eventFilter follows its resizes and its new children.
    host->installEventFilter(this);
}

AttachedProgressHUD* AttachedProgressHUD::showHUDAddedTo(QWidget* view, bool animated)
{
    if (!view)
        return nullptr;
    auto* hud = new AttachedProgressHUD(view);
    // Puts it above the host's existing children; children added later are handled in eventFilter.
    hud->raise();
    hud->QWidget::show();
    hud->m_spinner->start();
    if (animated) {
        // With m_fadingOut false, opacity() blends from 0 to 1 over FadeMs; without animation no
        // fade value exists and opacity() gives 1 straight away.
        hud->m_fadeFrom = 0.0;
        // Each frame only repaints: paintEvent() reads the opacity from the clock.
        ViewAnimation::animate(hud, kFadeKey, { FadeMs, 0, ViewAnimation::Curve::Linear },
                               [hud](qreal) { hud->update(); });
    }
    return hud;
}

bool AttachedProgressHUD::hideHUDForView(QWidget* view, bool animated)
{
    AttachedProgressHUD* hud = HUDForView(view);
    if (!hud)
        return false;
    hud->hide(animated);
    return true;
}

AttachedProgressHUD* AttachedProgressHUD::HUDForView(QWidget* view)
{
    if (!view)
        return nullptr;
    // Direct children in creation order, so walking backwards meets the newest first.
    const QList<AttachedProgressHUD*> huds = view->findChildren<AttachedProgressHUD*>(Qt::FindDirectChildrenOnly);
    // One already fading out is leaving anyway: hiding it again would leave an older one up for good.
    for (auto it = huds.crbegin(); it != huds.crend(); ++it) {
        if (!(*it)->m_gone && !(*it)->m_fadingOut)
            return *it;
    }
    return nullptr;
}

void AttachedProgressHUD::setLabelText(const QString& text)
{
    m_label = text;
    update();
}

void AttachedProgressHUD::setDetailsLabelText(const QString& text)
{
    m_details = text;
    update();
}

qreal AttachedProgressHUD::opacity() const
{
    const qreal to = m_fadingOut ? 0.0 : 1.0;
    const std::optional<qreal> faded = ViewAnimation::currentValue(this, kFadeKey);
    // With no fade value the end value is used. Example: a fade-out begun at 0.6 reads 0.6 + (0 -
    // 0.6) * 0.5 = 0.3 halfway.
    return faded ? m_fadeFrom + (to - m_fadeFrom) * *faded : to;
}

void AttachedProgressHUD::hide(bool animated)
{
    if (m_fadingOut || m_gone)
        return;
    if (!animated) {
        // Unanimated, it goes straight to finish() with no fade.
        finish();
        return;
    }
    // Read before m_fadingOut flips, so the fade-out starts from the opacity on screen (say 0.6 in
    // mid fade-in) without a jump.
    m_fadeFrom = opacity();
    m_fadingOut = true;
    ViewAnimation::animate(
        this, kFadeKey, { FadeMs, 0, ViewAnimation::Curve::Linear }, [this](qreal) { update(); },
        ViewAnimation::whenFinished([this] { finish(); }));
}

void AttachedProgressHUD::hide(bool animated, int afterDelayMs)
{
    // The delayed call goes through hide(animated), whose guards make it do nothing if the overlay
    // was hidden meanwhile.
    Scheduler::shared().after(afterDelayMs, this, [this, animated] { hide(animated); });
}

void AttachedProgressHUD::finish()
{
    // finish() can be reached from an unanimated hide and from the fade's end; m_gone makes it run
    // once.
    if (m_gone)
        return;
    m_gone = true;
    ViewAnimation::stop(this, kFadeKey);
    m_spinner->stop();
    setVisible(false);
    // The filter comes off now rather than at deletion, so the host's events stop reaching an
    // overlay that waits for deleteLater.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    // Deleted from the event loop, since finish() may be running inside the fade animation's own
    // callback.
    deleteLater();
}

bool AttachedProgressHUD::eventFilter(QObject* watched, QEvent* event)
{
    // Once gone, the overlay no longer follows or raises itself over the host.
    if (watched == parentWidget() && !m_gone) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A view added to the host later still goes under the overlay.
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this
            && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            raise();
    }
    // The host's events are only watched, never consumed.
    return false;
}

void AttachedProgressHUD::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from propagating to the host below.
    event->accept();
}

void AttachedProgressHUD::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void AttachedProgressHUD::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void AttachedProgressHUD::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void AttachedProgressHUD::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

QRect AttachedProgressHUD::boxRect() const
{
    int textWidth = 0;
    int textHeight = 0;
    if (!m_label.isEmpty()) {
        const QRect r
            = QFontMetrics(labelFont()).boundingRect(QRect(0, 0, kTextWidth, 1000), Qt::TextSingleLine, m_label);
        textWidth = qMax(textWidth, qMin(r.width(), kTextWidth));
        textHeight += kPadding + r.height();
    }
    if (!m_details.isEmpty()) {
        const QRect r
            = QFontMetrics(detailsFont())
                  .boundingRect(QRect(0, 0, kTextWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, m_details);
        textWidth = qMax(textWidth, r.width());
        textHeight += kPadding + r.height();
    }
    const int h = kSpinnerSize + textHeight + 2 * kMargin;
    // Example: a label 20 px high gives textHeight 8 + 20 = 28 and h = 37 + 28 + 40 = 105; a short
    // label then gives a 105 by 105 square centred in the overlay.
    const int w = qMax(qMax(kSpinnerSize, textWidth) + 2 * kMargin, h); // never narrower than high
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void AttachedProgressHUD::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QRect box = boxRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 10, 10);
    painter.fillPath(path, QColor(0, 0, 0, 204));

    // Twelve spokes, the leading one brightest.
    const QPointF centre(box.center().x() + 0.5, box.top() + kMargin + kSpinnerSize / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // Age 0 is spoke m_frame; each step back loses 0.07 of alpha, so the oldest (age 11) is
        // drawn at 1 - 0.77 = 0.23.
        const int age = (m_frame - i + kSpokes) % kSpokes;
        QColor color(Qt::white);
        color.setAlphaF(float(1.0 - 0.07 * age));
        painter.setPen(QPen(color, 3.0, Qt::SolidLine, Qt::RoundCap));
        // Starting at -90 degrees makes spoke 0 point up, and with y growing downwards the spokes
        // run clockwise.
        const qreal angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // Each spoke runs from 25% to 47% of 37 px out from the centre, about 9.3 to 17.4 px.
        painter.drawLine(centre + direction * (kSpinnerSize * 0.25), centre + direction * (kSpinnerSize * 0.47));
    }

    int y = box.top() + kMargin + kSpinnerSize;
    painter.setPen(Qt::white);
    if (!m_label.isEmpty()) {
        painter.setFont(labelFont());
        const int height = QFontMetrics(labelFont()).height();
        painter.drawText(QRect(box.left() + kMargin, y + kPadding, box.width() - 2 * kMargin, height), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(m_label, Qt::ElideRight, kTextWidth));
        y += kPadding + height;
    }
    if (!m_details.isEmpty()) {
        painter.setFont(detailsFont());
        // The details take whatever height is left down to the box's bottom, wrapped inside the
        // margins.
        painter.drawText(QRect(box.left() + kMargin, y + kPadding, box.width() - 2 * kMargin, box.bottom() - y),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_details);
    }
}
