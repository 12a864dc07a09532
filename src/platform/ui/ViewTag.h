#pragma once

#include <QtGlobal>

class QWidget;

// Integer tags on views. Screens find their parts, and overlays find their hosts' overlays, by number
// instead of keeping pointers that could outlive the view.
class ViewTag final
{
public:
    static qint64 tag(const QWidget* view); // 0 when never set
    static void setTag(QWidget* view, qint64 tag);

    // Depth-first search: the host itself first, then each subview in order, each with its own subviews.
    static QWidget* viewWithTag(QWidget* host, qint64 tag);
};
