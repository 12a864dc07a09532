/*
 * Builds the last guide panel on a white page: a title picture, a caption and a scene picture,
 * each stacked below the one before, then a router picture set into the scene and a waves view
 * with no picture on the router, whose animation starts at once.
 */
#include "FifthView.h"

#include "GuideLayout.h"
#include "GuideParts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"

#include <QLabel>

FifthView::FifthView(const QRect& frame, QWidget* parent)
    : GuideIntroPanel(frame, parent)
{
    GuideParts::makeWhitePage(this);
    const GuideLayout layout(Window::screenSize());

    ImageView* title
        = GuideParts::addPicture(this, "Guide_5_Title", layout.centred(layout.y(60), layout.size(111, 24)), "title");
    // The caption's 20 is added to the title's bottom unscaled, while the gap above the scene goes
    // through layout.y(50) and scales with the screen.
    QLabel* caption = GuideParts::addCaption(
        this, "给好友提供一个方便", layout.centred(ViewFrame::frame(title).bottom() + 20, layout.size(220, 24)));
    ImageView* scene = GuideParts::addPicture(
        this, "Guide_5_Bg", layout.centred(ViewFrame::frame(caption).bottom() + layout.y(50), layout.size(260, 260)),
        "scene");
    ImageView* router = GuideParts::addPicture(this, "Guide_3_Router",
                                               GuideLayout::inside(scene, layout.rect(120, -20, 85, 85)), "router");
    ImageView* waves
        = GuideParts::addPicture(this, {}, GuideLayout::inside(router, layout.rect(27, 10, 32, 23)), "waves", WavesTag);

    GuideParts::animateWaves(waves);
}
