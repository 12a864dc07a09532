/*
 * Builds the guide's second panel when it is constructed. It then flies eight pictures, users and
 * arrows, from the scene's centre out to their places. The constructor places the title, caption
 * and scene from top to bottom through GuideLayout, each one below the part before. It then
 * creates every flyer hidden at the centre and stores its start and end frames in m_flyers.
 * starAnimation and resetAnimation only read those stored frames, so the host may call them in any
 * order and as often as it likes.
 */
#include "SecondView.h"

#include "GuideLayout.h"
#include "GuideParts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QString>

namespace {

// One flyer's picture name, tag, reference size and end point; all flyers share the same start,
// Centre.
struct FlyerDrawing
{
    const char* image;
    qint64 tag;
    QSizeF size;
    QPointF end; // on the scene, reference units
};

// Users fly to the scene's corners, each with its arrow on the way.
const FlyerDrawing kFlyers[] = {
    { "Guide_2_User1", 200, { 40, 40 }, { -10, 5 } },   { "Guide_2_Arrow1", 201, { 30, 30 }, { 32, 50 } },
    { "Guide_2_User2", 210, { 50, 50 }, { 210, 8 } },   { "Guide_2_Arrow2", 211, { 30, 30 }, { 170, 45 } },
    { "Guide_2_User3", 220, { 50, 50 }, { 0, 160 } },   { "Guide_2_Arrow3", 221, { 25, 25 }, { 60, 150 } },
    { "Guide_2_User4", 230, { 40, 40 }, { 190, 180 } }, { "Guide_2_Arrow4", 231, { 30, 30 }, { 150, 150 } },
};

} // namespace

SecondView::SecondView(const QRect& frame, QWidget* parent)
    : GuideIntroPanel(frame, parent)
{
    GuideParts::makeWhitePage(this);
    // Scales reference units to the current screen; every position and size below goes through it,
    // except the gaps added to frame bottoms.
    const GuideLayout layout(Window::screenSize());

    ImageView* title
        = GuideParts::addPicture(this, "Guide_2_Title", layout.centred(layout.y(60), layout.size(73, 22)), "title");
    QLabel* caption = GuideParts::addCaption(
        this, "支持一键踢人", layout.centred(ViewFrame::frame(title).bottom() + 20, layout.size(220, 22)));
    // The scene's top depends on the caption's laid-out bottom, so the caption must be placed
    // first.
    const QRectF sceneFrame(QPointF(layout.x(40), ViewFrame::frame(caption).bottom() + 70), layout.size(240, 240));
    ImageView* scene = GuideParts::addPicture(this, "Guide_2_BG", sceneFrame, "scene");
    GuideParts::addPicture(this, "Guide_2_wifi", GuideLayout::inside(scene, layout.rect(80, 75, 80, 80)), "wifi");

    for (const FlyerDrawing& drawing : kFlyers) {
        const QSizeF size = layout.size(drawing.size.width(), drawing.size.height());
        // The start rectangle's top-left corner, not its centre, sits at Centre, so flyers of
        // different sizes share a corner at (80, 75) on the scene.
        const QRectF start
            = GuideLayout::inside(scene, QRectF(QPointF(layout.x(Centre.x()), layout.y(Centre.y())), size));
        const QRectF end
            = GuideLayout::inside(scene, QRectF(QPointF(layout.x(drawing.end.x()), layout.y(drawing.end.y())), size));
        ImageView* view = GuideParts::addPicture(this, QString::fromLatin1(drawing.image), start,
                                                 QString::fromLatin1(drawing.image), drawing.tag);
        // Stays hidden until starAnimation; keeping both frames lets the flight be replayed.
        view->hide();
        m_flyers << Flyer { view, start, end };
    }
}

void SecondView::starAnimation()
{
    ViewAnimation::Options flight;
    flight.durationMs = FlyOutMs;
    for (const Flyer& flyer : m_flyers) {
        // Resetting the frame first makes a second start begin from the centre, even after an
        // earlier flight has ended elsewhere.
        ViewFrame::setFrame(flyer.view, flyer.start);
        flyer.view->show();
        ViewAnimation::animateFrame(flyer.view, flyer.end, flight);
    }
}

void SecondView::resetAnimation()
{
    for (const Flyer& flyer : m_flyers) {
        // Stopping the frame animation first keeps a running flight from moving the view after it
        // is put back.
        ViewAnimation::stop(flyer.view, "frame");
        flyer.view->hide();
        ViewFrame::setFrame(flyer.view, flyer.start);
    }
}
