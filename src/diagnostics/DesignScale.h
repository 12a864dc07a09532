#pragma once

#include "platform/ui/Window.h"

#include <QtGlobal>

// The diagnostics screens are drawn for a 320 × 568 screen: on the device x positions and widths grow
// by W / 320 and y positions and heights by H / 568, W × H being the screen.
class DesignScale final
{
public:
    static qreal screenWidth() { return Window::screenSize().width(); }
    static qreal screenHeight() { return Window::screenSize().height(); }
    static qreal w(qreal x) { return x * screenWidth() / 320.0; }
    static qreal h(qreal y) { return y * screenHeight() / 568.0; }
};
