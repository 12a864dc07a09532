#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

class QWidget;

// Frame accessors by edge, centre and size, each setter keeping the rest of the frame, and a view's
// position in its window.
class ViewFrame final
{
public:
    static int left(const QWidget* view);
    static void setLeft(QWidget* view, int x);
    static int top(const QWidget* view);
    static void setTop(QWidget* view, int y);
    static int right(const QWidget* view);
    static void setRight(QWidget* view, int right);
    static int bottom(const QWidget* view);
    static void setBottom(QWidget* view, int bottom);
    static int centerX(const QWidget* view);
    static void setCenterX(QWidget* view, int centerX);
    static int centerY(const QWidget* view);
    static void setCenterY(QWidget* view, int centerY);
    static int width(const QWidget* view);
    static void setWidth(QWidget* view, int width);
    static int height(const QWidget* view);
    static void setHeight(QWidget* view, int height);
    static QPoint origin(const QWidget* view);
    static void setOrigin(QWidget* view, const QPoint& origin);
    static QSize size(const QWidget* view);
    static void setSize(QWidget* view, const QSize& size);

    // Frames with fractional edges, as screens lay them out ("x -0.5, 160.5 wide"). A widget sits on
    // whole pixels, so it covers the smallest whole rectangle around the frame and remembers the exact
    // one; frame() gives that back for as long as nothing else has moved or resized the widget.
    static QRectF frame(const QWidget* view);
    static void setFrame(QWidget* view, const QRectF& frame);
    // Lets the subviews show where they reach past the frame's right or bottom edge, as the phone's
    // views do that do not clip: widgets always clip, so the widget grows to cover its subviews while
    // frame() keeps the frame it was given. Call again after adding or moving subviews.
    static void showSubviewsOutside(QWidget* view);

    // Where the view sits in its window. Qt moves scrolled content, so the summed positions already are
    // what the user sees (screenView*); screenX/Y add the scroll offsets back, giving the position as
    // laid out. Offsets are the scroll bars' values, so scroll areas are meant to scroll per pixel.
    static int screenX(const QWidget* view);
    static int screenY(const QWidget* view);
    static int screenViewX(const QWidget* view);
    static int screenViewY(const QWidget* view);
    static QRect screenFrame(const QWidget* view);

    // Removes the last subview again and again until none is left.
    static void removeAllSubviews(QWidget* view);
};
