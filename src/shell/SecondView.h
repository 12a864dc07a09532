#pragma once

#include "GuideIntroPanel.h"

#include <QList>
#include <QPointF>

class ImageView;

// The guide's second panel, one tap removes unwanted devices: four users with arrows fly out from the
// Wi-Fi in the middle of the scene. The host starts the flight when the panel is reached and puts the
// users back when another panel is.
//
// Parts (reference 320 × 568; "fixed" offsets unscaled):
//   title    "Guide_2_Title"   centred, y 60, 73 × 22
//   caption  text              centred, y title bottom + 20 fixed, 220 × 22
//   scene    "Guide_2_BG"      (40, caption bottom + 70 fixed, 240, 240)
//   wifi     "Guide_2_wifi"    (80, 75, 80, 80) on the scene
//   users and arrows, tags 200 … 231, hidden at (80, 75) on the scene until they fly (see the .cpp)
class SecondView final : public GuideIntroPanel
{
    Q_OBJECT
public:
    static constexpr int FlyOutMs = 400;
    // Where the users and arrows wait, on the scene, in reference units.
    static constexpr QPointF Centre { 80, 75 };

    explicit SecondView(const QRect& frame, QWidget* parent = nullptr);

    // Shows the users and arrows and flies them from the centre to their places.
    void starAnimation();
    // Hides them back at the centre at once.
    void resetAnimation();

private:
    struct Flyer
    {
        ImageView* view;
        QRectF start; // in the panel
        QRectF end;
    };
    QList<Flyer> m_flyers;
};
