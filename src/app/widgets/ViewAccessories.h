#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class Button;
class ImageView;
class QColor;
class QWidget;
class ScrollView;

// Accessories of any view, each built inside the view it is given: the tab header of the paged
// screens with its paging view, and chat bubbles.
//
// The tab header is a 40-point strip of equal-width text tabs across the top, a thin grey rule under
// it and an orange indicator under the selected tab. With W the screen width and n the tab count:
//
//   part                    frame                                     look
//   container               (0, 0, W, 40)                             clear; its parts below 40 show
//   backdrop                (0, 0, W, 40)                             white
//   rule                    (0, 41, W, 1)                             RGB(200, 199, 204) at opacity 0.6
//   indicator, tag 101      (0, 41, W/n, 1)                           theme orange, under the first tab
//   tab i, tag 8001 + i     (i × W/n − 0.5, 0, W/n + 0.5, 45.5)       system font 15; grey, the first orange
//   separator before tab i  (i × W/n − 1, 0, 0.5, 40)                 "LJTabCategaryLine.png"
//
// The tabs overlap their left neighbour by half a point and reach 5.5 points below the strip. The
// header pages nothing itself: on a tab tap the screen selects the tab and scrolls its paging view,
// and when a page comes to rest it selects the tab of that page.
class ViewAccessories final
{
public:
    static constexpr qint64 IndicatorTag = 101;
    static constexpr qint64 FirstTabTag = 8001;
    static constexpr qint64 TabScrollViewTag = 9000;
    static constexpr int TabSelectMs = 100;
    static constexpr int BubbleTextWidth = 220;

    static QColor tabTitleGrey();

    // Builds the header in view: backdrop, rule, indicator, then each tab followed by its separator.
    // Returns the tabs in title order; action hears the tab tapped (touch up inside).
    static QList<Button*> addTabBar(QWidget* view, const QStringList& titles, std::function<void(Button*)> action);

    // Selects the tab tagged `tag`: every title turns grey and, in 0.1 s, the indicator moves to (the
    // tab's x + 0.5, 41, W / buttons.count(), 1); the tab's title turns orange once the move has
    // finished, so a move cut short by a newer selection leaves it grey. The tab and the indicator are
    // looked up in the header that holds `buttons`, never elsewhere in view: screens have other views
    // tagged 101.
    static void setTabBarButtonSelect(QWidget* view, qint64 tag, const QList<Button*>& buttons);

    // A paging view under the header at (0, 40, W, screen height − 84), tag 9000, without bounce, its
    // content count × W wide (and no taller than itself).
    static ScrollView* addTabScrollView(QWidget* view, int count);

    // A chat bubble at y, holding text in the system font at 15 wrapped at 220 points, on the
    // stretchable picture "leftBubble" 10 points from the left edge or "rightBubble" 10 points from
    // the right edge. Returns the bubble; its label is inside.
    static ImageView* addLeftBubbleLable(QWidget* view, const QString& text, int y);
    static ImageView* addRightBubbleLable(QWidget* view, const QString& text, int y);
    // The size of the bubble that holds text.
    static QSize getBubbleViewSize(const QString& text);
};
