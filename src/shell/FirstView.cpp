/*
 * Builds the first guide panel on a white page: title, caption and scene, each stacked below the
 * one before, a router set into the scene with waves on it, and a person picture that slides
 * sideways to PeopleWalksToX over PeopleWalkMs.
 */
#include "FirstView.h"

#include "GuideLayout.h"
#include "GuideParts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"

#include <QLabel>

FirstView::FirstView(const QRect& frame, QWidget* parent)
    : GuideIntroPanel(frame, parent)
{
    GuideParts::makeWhitePage(this);
    const GuideLayout layout(Window::screenSize());

    ImageView* title
        = GuideParts::addPicture(this, "Guide_1_Title", layout.centred(layout.y(60), layout.size(100, 22)), "title");
    QLabel* caption = GuideParts::addCaption(
        this, "也能随时玩转路由器", layout.centred(ViewFrame::frame(title).bottom() + 20, layout.size(220, 22)));
    ImageView* scene = GuideParts::addPicture(
        this, "Guide_1_Bg", layout.centred(ViewFrame::frame(caption).bottom() + 40, layout.size(275, 280)), "scene");
    ImageView* router = GuideParts::addPicture(this, "Guide_1_Router",
                                               GuideLayout::inside(scene, layout.rect(140, 100, 55, 64)), "router");
    // Only the waves' x is scaled; the y of −10 stays the same on every screen.
    ImageView* waves = GuideParts::addPicture(
        this, {}, GuideLayout::inside(router, QRectF(QPointF(layout.x(13), -10), layout.size(32, 23))), "waves",
        WavesTag);
    const qreal sceneHeight = ViewFrame::frame(scene).height();
    // The person is placed in the panel's own coordinates, not inside the scene: its top is one
    // scene height plus a scaled 30 down, and a scaled x of −10 starts it past the left edge.
    ImageView* people = GuideParts::addPicture(
        this, "Guide_1_people", QRectF(QPointF(layout.x(-10), sceneHeight + layout.y(30)), layout.size(80, 140)),
        "people", PeopleTag);

    GuideParts::animateWaves(waves);
    ViewAnimation::Options walk;
    walk.durationMs = PeopleWalkMs;
    // Only the left edge moves, so the walk keeps the person's size and height.
    QRectF walkedTo = ViewFrame::frame(people);
    walkedTo.moveLeft(PeopleWalksToX);
    ViewAnimation::animateFrame(people, walkedTo, walk);
}
