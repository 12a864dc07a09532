#pragma once

#include "platform/ui/NavigationBar.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

// The bar's shown button of that object name ("navLeftButton", "navRightButton"), or null: the items of
// screens further down the stack stay on the bar, hidden.
template<class ButtonType> ButtonType* shownBarButton(NavigationBar* bar, const QString& name)
{
    for (ButtonType* button : bar->findChildren<ButtonType*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

// How many pixels of a bar item (a back arrow, a save button) stand out from the bar behind it: the bar
// is drawn with the item and without it, and the pixels that differ clearly are counted. An item drawn
// in the bar's own colour counts none, however it is made.
inline int visiblePixels(QWidget* item)
{
    NavigationBar* bar = nullptr;
    for (QWidget* w = item ? item->parentWidget() : nullptr; w && !bar; w = w->parentWidget())
        bar = qobject_cast<NavigationBar*>(w);
    if (!bar || !item->isVisible())
        return 0;
    const QRect area(item->mapTo(bar, QPoint(0, 0)), item->size());
    const QImage with = bar->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    item->hide();
    const QImage without = bar->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    item->show();
    int count = 0;
    for (int y = 0; y < qMin(with.height(), without.height()); ++y) {
        for (int x = 0; x < qMin(with.width(), without.width()); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            const int difference
                = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (difference > 120)
                ++count;
        }
    }
    return count;
}
