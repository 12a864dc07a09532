/*
 * Builds the guide's child-safety panel: a ring picture, a scene whose position is taken from the
 * ring's top, a router centred on the scene and waves on the router. Every tick of the waves
 * animation calls back into turnRing, which starts a new linear turn of RingTurnDegrees over
 * RingTurnMs; the turns overlap, and each adds only its own share of the angle.
 */
#include "FourView.h"

#include "GuideLayout.h"
#include "GuideParts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPointer>

#include <cmath>
#include <memory>

namespace {

// Turns started within one turn's time: at most RingTurnMs / WaveTickMs + 1 run at once.
constexpr int kTurnKeys = FourView::RingTurnMs / GuideParts::WaveTickMs + 2;

} // namespace

FourView::FourView(const QRect& frame, QWidget* parent)
    : GuideIntroPanel(frame, parent)
{
    GuideParts::makeWhitePage(this);
    const GuideLayout layout(Window::screenSize());

    ImageView* title
        = GuideParts::addPicture(this, "Guide_4_Title", layout.centred(layout.y(60), layout.size(100, 22)), "title");
    QLabel* caption = GuideParts::addCaption(
        this, "给孩子一个健康的上网环境", layout.centred(ViewFrame::frame(title).bottom() + 20, layout.size(260, 22)));
    m_ring = GuideParts::addPicture(
        this, "Guide_4_circle",
        layout.centred(ViewFrame::frame(caption).bottom() + layout.y(60), layout.size(250, 250)), "ring", RingTag);
    // The scene is centred from the ring's top plus a scaled 10, so it sits over the ring rather
    // than below it.
    ImageView* scene = GuideParts::addPicture(
        this, "Guide_4_Bg", layout.centred(ViewFrame::frame(m_ring).top() + layout.y(10), layout.size(272, 277)),
        "scene");
    const QSizeF sceneSize = ViewFrame::frame(scene).size();
    const QSizeF routerSize = layout.size(70, 70);
    const QPointF routerOrigin((sceneSize.width() - routerSize.width()) / 2 + layout.x(5),
                               (sceneSize.height() - routerSize.height()) / 2 - layout.y(15));
    ImageView* router = GuideParts::addPicture(this, "Guide_3_Router",
                                               GuideLayout::inside(scene, QRectF(routerOrigin, routerSize)), "router");
    ImageView* waves
        = GuideParts::addPicture(this, {}, GuideLayout::inside(router, layout.rect(23, 5, 25, 20)), "waves", WavesTag);

    // The callback holds only a QPointer, so a tick that comes after the panel is gone does
    // nothing.
    GuideParts::animateWaves(waves, [self = QPointer<FourView>(this)] {
        if (self)
            self->turnRing();
    });
}

void FourView::turnRing()
{
    // Each turn adds only its own progress to the angle, so turns running side by side add up and
    // the ring keeps turning at a steady speed.
    auto done = std::make_shared<qreal>(0);
    QPointer<ImageView> ring(m_ring);
    ViewAnimation::Options turn;
    turn.durationMs = RingTurnMs;
    turn.curve = ViewAnimation::Curve::Linear;
    // Keys cycle through kTurnKeys names while m_turns grows by one each tick.
    const QByteArray key = "rotate" + QByteArray::number(m_turns++ % kTurnKeys);
    ViewAnimation::animate(m_ring, key, turn, [ring, done](qreal value) {
        if (!ring)
            return;
        // Example: at value 0.5 with done at 10, step is 15 − 10 = 5 degrees and done becomes 15;
        // by value 1 the turn has added exactly 30.
        const qreal step = value * RingTurnDegrees - *done;
        *done += step;
        // fmod keeps the rotation below 360 as the positive steps pile up.
        ring->setRotation(std::fmod(ring->rotation() + step, 360.0));
    });
}
