#pragma once

#include "platform/Scheduler.h"
#include "platform/ui/ScrollView.h"

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A finger drag across a full-screen pager, delivered through the window as real input is, across the
// middle of the screen and far enough (0.6 of the width) to move on by a page; then the time the
// scroll view takes to settle. direction -1 brings the next page in from the right, +1 the previous.
inline void swipe(QWidget* window, int direction)
{
    QWindow* handle = window->windowHandle();
    const int y = window->height() / 2;
    const int distance = direction * window->width() * 6 / 10;
    const int startX = direction < 0 ? window->width() - 40 : 40;
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(startX, y));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(handle, QPoint(startX + distance * step / 4, y));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(startX + distance, y));
    Scheduler::shared().advance(ScrollView::DecelerationMs);
}
