/*
 * Shows one toast per key window: makeToast reuses the window's overlay layer, found by its object
 * name, or adds one, then sets the text, shows it and schedules the hide. A generation counter
 * ties each hide to the call that scheduled it. paintEvent draws the bubble that bubbleRect places
 * from the wrapped text's size.
 */
#include "Toast.h"

#include "SystemFont.h"
#include "Window.h"
#include "platform/Scheduler.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

namespace {
const QString kLayerName = QStringLiteral("toast");
constexpr int kBottomMargin = 60;
constexpr int kPadding = 10;
} // namespace

Toast::Toast()
{
    // makeToast and current() find the layer again by this name.
    setObjectName(kLayerName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Toast::makeToast(const QString& text, int durationMs)
{
    Window* window = Window::keyWindow();
    if (!window) {
        qWarning() << "Toast: no window to show on";
        return;
    }
    auto* toast = qobject_cast<Toast*>(window->overlayLayer(kLayerName));
    if (!toast) {
        toast = new Toast;
        window->addOverlayLayer(toast, Window::OverlayLevel::Toast);
    }
    toast->m_text = text;
    // A newer toast bumps this, so an earlier call's timer fails its check and cannot hide the
    // newer text early.
    const quint64 generation = ++toast->m_generation;
    toast->setVisible(true);
    window->raiseOverlayLayers();
    toast->update();
    Scheduler::shared().after(durationMs, toast, [toast, generation] {
        if (generation == toast->m_generation)
            toast->setVisible(false);
    });
}

Toast* Toast::current()
{
    Window* window = Window::keyWindow();
    auto* toast = window ? qobject_cast<Toast*>(window->overlayLayer(kLayerName)) : nullptr;
    return toast && toast->isVisible() ? toast : nullptr;
}

QRect Toast::bubbleRect() const
{
    const QFontMetrics metrics(SystemFont::ofSize(14));
    // Text wraps at three quarters of the width; the 1000 height only bounds the measuring.
    const QRect text = metrics.boundingRect(QRect(0, 0, width() * 3 / 4, 1000), Qt::TextWordWrap, m_text);
    const int w = text.width() + 2 * kPadding;
    const int h = text.height() + 2 * kPadding;
    // Centred horizontally above the bottom margin: width 400 with text 200×17 gives a 220×37
    // bubble at x 90.
    return QRect((width() - w) / 2, height() - kBottomMargin - h, w, h);
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect bubble = bubbleRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(bubble), 8, 8);
    painter.fillPath(path, QColor(0, 0, 0, 204));
    painter.setPen(Qt::white);
    painter.setFont(SystemFont::ofSize(14));
    painter.drawText(bubble.adjusted(kPadding, kPadding, -kPadding, -kPadding), int(Qt::AlignCenter | Qt::TextWordWrap),
                     m_text);
}
