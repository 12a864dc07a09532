#pragma once

#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Pictures of the app's resources by name ("navbar_bg", "loading_3"): resources/images/<name>.svg or
// .png. Drawings are SVG where possible, so they stay sharp at any size. A name may carry a file
// extension or a folder ("LJTabCategaryLine.png", "Some.bundle/dot.png"); the drawing of the same name
// answers for it.
class Image final
{
public:
    static bool exists(const QString& name);
    // Natural size in logical pixels; empty when there is no such picture.
    static QSize naturalSize(const QString& name);
    // Rendered at its natural size (or at size when given) for the screen's pixel ratio; null when missing.
    static QPixmap named(const QString& name, const QSize& size = {});
    // Draws the picture stretched over target; draws nothing when it is missing.
    static void draw(QPainter& painter, const QString& name, const QRectF& target);

    // Resource path of the picture, empty when there is none.
    static QString path(const QString& name);
};
