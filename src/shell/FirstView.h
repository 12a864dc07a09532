#pragma once

#include "GuideIntroPanel.h"

// The guide's first panel, using the router from anywhere: a home with the router sending waves, and
// a person walking in from the left. The waves and the walk start as the panel is made.
//
// Parts (reference 320 × 568; "fixed" offsets unscaled):
//   title    "Guide_1_Title"   centred, y 60, 100 × 22
//   caption  text              centred, y title bottom + 20 fixed, 220 × 22
//   scene    "Guide_1_Bg"      centred, y caption bottom + 40 fixed, 275 × 280
//   router   "Guide_1_Router"  (140, 100, 55, 64) on the scene
//   waves    tag 100           (13, −10 fixed, 32, 23) on the router
//   person   tag 101           (−10, scene height + 30, 80, 140), walks to x 60 fixed
class FirstView final : public GuideIntroPanel
{
    Q_OBJECT
public:
    static constexpr int WavesTag = 100;
    static constexpr int PeopleTag = 101;
    static constexpr int PeopleWalkMs = 1000;
    static constexpr qreal PeopleWalksToX = 60;

    explicit FirstView(const QRect& frame, QWidget* parent = nullptr);
};
