#pragma once

#include "GuideIntroPanel.h"

// The guide's last panel, easy guest access for friends: friends on the scene, the router above them
// sending waves from the moment the panel is made.
//
// Parts (reference 320 × 568; "fixed" offsets unscaled):
//   title    "Guide_5_Title"   centred, y 60, 111 × 24
//   caption  text              centred, y title bottom + 20 fixed, 220 × 24
//   scene    "Guide_5_Bg"      centred, y caption bottom + 50, 260 × 260
//   router   "Guide_3_Router"  (120, −20, 85, 85) on the scene
//   waves    tag 300           (27, 10, 32, 23) on the router
class FifthView final : public GuideIntroPanel
{
    Q_OBJECT
public:
    static constexpr int WavesTag = 300;

    explicit FifthView(const QRect& frame, QWidget* parent = nullptr);
};
