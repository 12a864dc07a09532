#include "ProgressHUD.h"

#include "Image.h"
#include "SystemFont.h"
#include "Window.h"
#include "platform/Scheduler.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kLayerName = QStringLiteral("progressHUD");
constexpr int kSpinnerSize = 37;
constexpr int kFrames = 12;
} // namespace

ProgressHUD::ProgressHUD()
{
    setObjectName(kLayerName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner = new RepeatingTimer(
        100, [this] { tick(); }, this);
}

ProgressHUD* ProgressHUD::onKeyWindow(bool create)
{
    Window* window = Window::keyWindow();
    if (!window) {
        if (create)
            qWarning() << "ProgressHUD: no window to show on";
        return nullptr;
    }
    auto* hud = qobject_cast<ProgressHUD*>(window->overlayLayer(kLayerName));
    if (!hud && create) {
        hud = new ProgressHUD;
        window->addOverlayLayer(hud, Window::OverlayLevel::Progress);
    }
    return hud;
}

void ProgressHUD::show()
{
    showWithStatus(QString());
}

void ProgressHUD::showWithStatus(const QString& status)
{
    if (ProgressHUD* hud = onKeyWindow(true))
        hud->present(Style::Status, status);
}

void ProgressHUD::showErrorWithStatus(const QString& status)
{
    if (ProgressHUD* hud = onKeyWindow(true))
        hud->present(Style::Error, status);
}

void ProgressHUD::showSuccessWithStatus(const QString& status)
{
    if (ProgressHUD* hud = onKeyWindow(true))
        hud->present(Style::Success, status);
}

void ProgressHUD::dismiss()
{
    if (ProgressHUD* hud = onKeyWindow(false))
        hud->hideNow();
}

ProgressHUD* ProgressHUD::current()
{
    ProgressHUD* hud = onKeyWindow(false);
    return hud && hud->isVisible() ? hud : nullptr;
}

int ProgressHUD::displayDurationForString(const QString& text)
{
    return qBound(1500, 1500 + 60 * int(text.size()), 5000);
}

void ProgressHUD::present(Style style, const QString& status)
{
    m_style = style;
    m_status = status;
    // A newer message cancels the timed dismissal of an older one.
    const quint64 generation = ++m_generation;
    if (style == Style::Status) {
        m_frame = 0;
        m_spinner->start();
    } else {
        m_spinner->stop();
        Scheduler::shared().after(displayDurationForString(status), this, [this, generation] {
            if (generation == m_generation)
                hideNow();
        });
    }
    setVisible(true);
    raise();
    if (auto* window = qobject_cast<Window*>(parentWidget()))
        window->raiseOverlayLayers();
    update();
}

void ProgressHUD::hideNow()
{
    ++m_generation;
    m_spinner->stop();
    setVisible(false);
}

void ProgressHUD::tick()
{
    m_frame = (m_frame + 1) % kFrames;
    update(boxRect());
}

QRect ProgressHUD::boxRect() const
{
    const QFont font = SystemFont::ofSize(15);
    const int textWidth = m_status.isEmpty()
        ? 0
        : QFontMetrics(font).boundingRect(QRect(0, 0, 200, 1000), Qt::TextWordWrap, m_status).width();
    const int textHeight = m_status.isEmpty()
        ? 0
        : QFontMetrics(font).boundingRect(QRect(0, 0, 200, 1000), Qt::TextWordWrap, m_status).height();
    const int w = qMax(100, textWidth + 32);
    const int h = 24 + kSpinnerSize + (textHeight ? textHeight + 12 : 0) + 16;
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProgressHUD::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = boxRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(box), 10, 10);
    painter.fillPath(path, QColor(0, 0, 0, 204));

    const QRect icon(box.center().x() - kSpinnerSize / 2, box.top() + 24, kSpinnerSize, kSpinnerSize);
    QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    switch (m_style) {
    case Style::Status:
        Image::draw(painter, QStringLiteral("loading_%1").arg(m_frame + 1), QRectF(icon));
        break;
    case Style::Error: {
        const QRect cross = icon.adjusted(8, 8, -8, -8);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        break;
    }
    case Style::Success: {
        const QRectF r(icon);
        painter.drawPolyline(QPolygonF({ QPointF(r.left() + 7, r.center().y()), QPointF(r.left() + 15, r.bottom() - 9),
                                         QPointF(r.right() - 6, r.top() + 9) }));
        break;
    }
    }
    if (!m_status.isEmpty()) {
        painter.setFont(SystemFont::ofSize(15));
        painter.setPen(Qt::white);
        const QRect text(box.left() + 16, icon.bottom() + 12, box.width() - 32, box.bottom() - icon.bottom() - 12);
        painter.drawText(text, int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), m_status);
    }
}
