/*
 * Shows one overlay per key window, found by object name, holding a list of requests of which only
 * the newest is drawn: a spinning status, or an error or success message that removes itself after
 * a while. Each request may name an owner; a new request replaces the same owner's earlier one,
 * requests without an owner share one slot, and requests whose owner reads null are dropped on the
 * next change. The static calls find or create the overlay and forward to present() or remove(),
 * which both end in showNewest().
 */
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
    // Taps pass through the overlay; a 100 ms timer advances the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner = new RepeatingTimer(
        100, [this] { tick(); }, this);
}

ProgressHUD* ProgressHUD::onKeyWindow(bool create)
{
    Window* window = Window::keyWindow();
    if (!window) {
        // Only a show warns; dismissing with no window does nothing.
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
    show(Style::Status, QString(), nullptr);
}

void ProgressHUD::showWithStatus(const QString& status, const QObject* owner)
{
    show(Style::Status, status, owner);
}

void ProgressHUD::showErrorWithStatus(const QString& status, const QObject* owner)
{
    show(Style::Error, status, owner);
}

void ProgressHUD::showSuccessWithStatus(const QString& status, const QObject* owner)
{
    show(Style::Success, status, owner);
}

void ProgressHUD::show(Style style, const QString& status, const QObject* owner)
{
    if (ProgressHUD* hud = onKeyWindow(true))
        hud->present(style, status, owner);
}

void ProgressHUD::dismiss()
{
    if (ProgressHUD* hud = onKeyWindow(false))
        hud->remove([](const Entry&) { return true; });
}

void ProgressHUD::dismiss(const QObject* owner)
{
    if (ProgressHUD* hud = onKeyWindow(false))
        hud->remove([owner](const Entry& e) { return e.owner == owner && e.owned == (owner != nullptr); });
}

void ProgressHUD::dismissStatus(const QObject* owner)
{
    if (ProgressHUD* hud = onKeyWindow(false)) {
        hud->remove([owner](const Entry& e) {
            return e.style == Style::Status && e.owner == owner && e.owned == (owner != nullptr);
        });
    }
}

ProgressHUD* ProgressHUD::current()
{
    ProgressHUD* hud = onKeyWindow(false);
    return hud && hud->isVisible() ? hud : nullptr;
}

int ProgressHUD::displayDurationForString(const QString& text)
{
    // 1.5 s plus 60 ms per character, capped at 5 s: 20 characters stay 2.7 s, and 59 or more stay
    // 5 s.
    return qBound(1500, 1500 + 60 * int(text.size()), 5000);
}

void ProgressHUD::present(Style style, const QString& status, const QObject* owner)
{
    // The owner's earlier overlay makes way: a message replaces its spinner, a new status its message.
    const bool owned = owner != nullptr;
    m_entries.removeIf([owner, owned](const Entry& e) { return e.owned == owned && e.owner == owner; });
    // Ids start at 1, leaving 0 to mean that nothing is shown.
    const quint64 id = ++m_nextId;
    m_entries.append(Entry { owner, owned, style, status, id });
    if (owner)
        connect(owner, &QObject::destroyed, this, &ProgressHUD::ownerGone, Qt::UniqueConnection);
    if (style != Style::Status) {
        // The timer removes only this request by its id, so a newer message from the same owner is
        // not cut short.
        Scheduler::shared().after(displayDurationForString(status), this,
                                  [this, id] { remove([id](const Entry& e) { return e.id == id; }); });
    }
    showNewest();
}

void ProgressHUD::remove(const std::function<bool(const Entry&)>& match)
{
    m_entries.removeIf([&match](const Entry& e) { return (e.owned && !e.owner) || match(e); });
    showNewest();
}

void ProgressHUD::ownerGone()
{
    showNewest();
}

void ProgressHUD::showNewest()
{
    // Owners that went away take their overlays with them.
    m_entries.removeIf([](const Entry& e) { return e.owned && !e.owner; });
    if (m_entries.isEmpty()) {
        m_shownId = 0;
        m_spinner->stop();
        setVisible(false);
        return;
    }
    const Entry& newest = m_entries.last();
    // Re-showing the request already on screen is skipped, so the spinner does not restart at its
    // first frame.
    if (newest.id == m_shownId && isVisible())
        return;
    m_shownId = newest.id;
    m_style = newest.style;
    m_status = newest.status;
    if (m_style == Style::Status) {
        m_frame = 0;
        m_spinner->start();
    } else {
        m_spinner->stop();
    }
    setVisible(true);
    // Raised above its siblings, then the window restacks its overlay layers.
    raise();
    if (auto* window = qobject_cast<Window*>(parentWidget()))
        window->raiseOverlayLayers();
    update();
}

void ProgressHUD::tick()
{
    m_frame = (m_frame + 1) % kFrames;
    // Each frame repaints only the box.
    update(boxRect());
}

QRect ProgressHUD::boxRect() const
{
    const QFont font = SystemFont::ofSize(15);
    // Text wraps at 200 px; the box is at least 100 wide and stacks a 24 px top margin, the 37 px
    // icon, the text with 12 px above it and 16 px at the bottom, e.g. 100 × 77 with no status.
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
        // The spinner images are numbered 1 to 12, following m_frame.
        Image::draw(painter, QStringLiteral("loading_%1").arg(m_frame + 1), QRectF(icon));
        break;
    case Style::Error: {
        // The cross spans the icon square inset by 8 px on each side.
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
