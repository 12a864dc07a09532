#pragma once

#include "GuideIntroPanel.h"

class ImageView;

// The guide's third panel, a healthy network for children: a router sending waves inside a turning
// ring. Both run from the moment the panel is made.
//
// Parts (reference 320 × 568; "fixed" offsets unscaled):
//   title    "Guide_4_Title"   centred, y 60, 100 × 22
//   caption  text              centred, y title bottom + 20 fixed, 260 × 22
//   ring     tag 401           centred, y caption bottom + 60, 250 × 250
//   scene    "Guide_4_Bg"      centred, y ring top + 10, 272 × 277
//   router   "Guide_3_Router"  70 × 70 centred on the scene, then 5 right and 15 up
//   waves    tag 400           (23, 5, 25, 20) on the router
class FourView final : public GuideIntroPanel
{
    Q_OBJECT
public:
    static constexpr int WavesTag = 400;
    static constexpr int RingTag = 401;
    // Every wave tick turns the ring a further 30° over 2 s; the turns overlap.
    static constexpr int RingTurnMs = 2000;
    static constexpr qreal RingTurnDegrees = 30;

    explicit FourView(const QRect& frame, QWidget* parent = nullptr);

private:
    void turnRing();

    ImageView* m_ring = nullptr;
    // Each running turn has a key of its own, so that a new turn does not cut the earlier ones short.
    int m_turns = 0;
};
