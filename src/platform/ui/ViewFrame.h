#pragma once

#include <QPoint>
#include <QRect>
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
