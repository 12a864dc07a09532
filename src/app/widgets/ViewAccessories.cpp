/*
 * Builds shared screen decorations: a tab strip with a sliding orange indicator, a paging scroll
 * view below it, and chat-style bubbles. addTabBar lays out equal-width tabs over a white strip
 * with a thin rule and tags each view. setTabBarButtonSelect later finds the chosen tab and the
 * indicator by those tags inside the tabs' own parent and slides the indicator there.
 * getBubbleViewSize gives each bubble's size, and addBubble uses it both to place the picture and
 * to size its text.
 */
#include "ViewAccessories.h"

#include "app/BaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QColor>
#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

namespace {

// Height of the white strip; the tabs, the rule and the indicator reach further down.
constexpr qreal kStripHeight = 40;
constexpr int kBubbleEdge = 10;
// Room around a bubble's text: the tail side is wider.
constexpr int kBubbleTailSide = 18;
constexpr int kBubbleOtherSide = 12;
constexpr int kBubbleTopBottom = 10;

// Used for plain coloured bars: an ImageView with no picture whose background is filled with the
// given colour.
QWidget* filledView(QWidget* parent, const QColor& color, const char* name)
{
    auto* view = new ImageView(parent);
    view->setObjectName(QLatin1String(name));
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}

ImageView* addBubble(QWidget* view, const QString& text, int y, bool left)
{
    const QSize size = ViewAccessories::getBubbleViewSize(text);
    // A right bubble's right edge stays 10 points from the screen edge: on a 375-wide screen a
    // 100-wide bubble gets x 265.
    const int x = left ? kBubbleEdge : Window::screenSize().width() - kBubbleEdge - size.width();
    const QString picture = QLatin1String(left ? "leftBubble" : "rightBubble");
    auto* bubble = new ImageView(picture, view);
    bubble->setObjectName(picture);
    // The cap insets keep the corners and tail from stretching, and the wider inset sits on the
    // tail side, as kBubbleTailSide does for the text.
    bubble->setCapInsets(left ? QMargins(18, 24, 12, 12) : QMargins(12, 24, 18, 12));
    bubble->setGeometry(x, y, size.width(), size.height());

    auto* label = new QLabel(text, bubble);
    label->setObjectName(QStringLiteral("bubbleText"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(15));
    label->setWordWrap(true);
    const int textLeft = left ? kBubbleTailSide : kBubbleOtherSide;
    // The label takes the bubble minus the same margins getBubbleViewSize added, which leaves
    // exactly the measured text area unless the minimum size enlarged the bubble.
    label->setGeometry(textLeft, kBubbleTopBottom, size.width() - kBubbleTailSide - kBubbleOtherSide,
                       size.height() - 2 * kBubbleTopBottom);
    bubble->show();
    return bubble;
}

} // namespace

QColor ViewAccessories::tabTitleGrey()
{
    return QColor(128, 128, 128);
}

QList<Button*> ViewAccessories::addTabBar(QWidget* view, const QStringList& titles, std::function<void(Button*)> action)
{
    QList<Button*> buttons;
    // With no view or no titles, nothing is built and the list is empty.
    if (!view || titles.isEmpty())
        return buttons;
    const qreal width = Window::screenSize().width();
    // Tabs share the screen width equally: 375 over 3 titles gives 125 each.
    const qreal tab = width / titles.size();

    auto* container = new QWidget(view);
    container->setObjectName(QStringLiteral("tabBar"));
    ViewFrame::setFrame(container, QRectF(0, 0, width, kStripHeight));

    ViewFrame::setFrame(filledView(container, Qt::white, "tabBarBackdrop"), QRectF(0, 0, width, kStripHeight));
    QWidget* rule = filledView(container, QColor(200, 199, 204), "tabBarRule");
    // The rule and the indicator sit at y 41, just below the 40-point strip.
    ViewFrame::setFrame(rule, QRectF(0, 41, width, 1));
    ViewAnimation::setOpacity(rule, 0.6);
    QWidget* indicator = filledView(container, BaseViewController::themeOrange(), "tabBarIndicator");
    // Tags let setTabBarButtonSelect find the indicator and the tabs later; tab i is tagged
    // FirstTabTag + i.
    ViewTag::setTag(indicator, IndicatorTag);
    ViewFrame::setFrame(indicator, QRectF(0, 41, tab, 1));

    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new Button(container);
        button->setObjectName(QStringLiteral("tab%1").arg(i));
        ViewTag::setTag(button, FirstTabTag + i);
        // Each tab starts half a point to the left and is half a point wider, so neighbours
        // overlap and no gap shows. Its 45.5 height reaches past the strip.
        ViewFrame::setFrame(button, QRectF(i * tab - 0.5, 0, tab + 0.5, 45.5));
        button->setText(titles.at(i));
        button->setFont(SystemFont::ofSize(15));
        // The first tab starts in orange, matching the indicator, which starts at x 0.
        button->setTitleColor(i == 0 ? BaseViewController::themeOrange() : tabTitleGrey());
        // The button is the connection's context, so the connection ends with the button; a null
        // action is ignored.
        QObject::connect(button, &Button::clicked, button, [action, button] {
            if (action)
                action(button);
        });
        buttons << button;

        auto* separator = new ImageView(QStringLiteral("LJTabCategaryLine.png"), container);
        separator->setObjectName(QStringLiteral("tabSeparator%1").arg(i));
        // Each separator sits one point left of its tab's start; the first one is at x −1, just
        // off the strip.
        ViewFrame::setFrame(separator, QRectF(i * tab - 1, 0, 0.5, kStripHeight));
    }
    // The tabs, rule and indicator reach below the 40-point strip.
    ViewFrame::showSubviewsOutside(container);
    container->show();
    return buttons;
}

void ViewAccessories::setTabBarButtonSelect(QWidget* view, qint64 tag, const QList<Button*>& buttons)
{
    if (!view || buttons.isEmpty() || !buttons.first())
        return;
    // The header that holds these tabs, not the first view of the screen that happens to carry a tag.
    QWidget* header = buttons.first()->parentWidget();
    // The tabs must lie inside the given view; otherwise a warning is logged and nothing changes.
    if (!header || (header != view && !view->isAncestorOf(header))) {
        qWarning() << "ViewAccessories: the tabs are not in this view";
        return;
    }
    auto* selected = qobject_cast<Button*>(ViewTag::viewWithTag(header, tag));
    QWidget* indicator = ViewTag::viewWithTag(header, IndicatorTag);
    if (!selected || !indicator) {
        qWarning() << "ViewAccessories: no tab tagged" << tag;
        return;
    }

    // All tabs turn grey at once. The selected one turns orange only when the slide finishes, and
    // stays grey if the animation does not finish.
    for (Button* button : buttons) {
        if (button)
            button->setTitleColor(tabTitleGrey());
    }
    // The indicator goes to the tab's left edge plus the half point taken off in addTabBar: the
    // third of three tabs on a 375-wide screen lands at 250.
    const qreal x = ViewFrame::frame(selected).x() + 0.5;
    const QRectF to(x, 41, qreal(Window::screenSize().width()) / buttons.size(), 1);
    ViewAnimation::Options options;
    options.durationMs = TabSelectMs;
    // The tab is held by a QPointer, so a tab deleted during the animation is skipped.
    ViewAnimation::animateFrame(indicator, to, options, [selected = QPointer<Button>(selected)](bool finished) {
        if (finished && selected)
            selected->setTitleColor(BaseViewController::themeOrange());
    });
}

ScrollView* ViewAccessories::addTabScrollView(QWidget* view, int count)
{
    if (!view)
        return nullptr;
    const QSize screen = Window::screenSize();
    auto* scrollView = new ScrollView(view);
    scrollView->setObjectName(QStringLiteral("tabScrollView"));
    ViewTag::setTag(scrollView, TabScrollViewTag);
    // The view starts under the 40-point strip and is 84 points shorter than the screen. Pages are
    // screen-wide, so a count of 3 gives content three screens wide with zero height, and a
    // negative count gives zero width.
    scrollView->setGeometry(0, 40, screen.width(), screen.height() - 84);
    scrollView->setPagingEnabled(true);
    scrollView->setBounces(false);
    scrollView->setContentSize(QSize(qMax(0, count) * screen.width(), 0));
    scrollView->show();
    return scrollView;
}

QSize ViewAccessories::getBubbleViewSize(const QString& text)
{
    const QFontMetrics metrics(SystemFont::ofSize(15));
    // Text wraps at BubbleTextWidth inside a very tall box, so the measured height is never
    // clipped.
    const QRect textRect = metrics.boundingRect(QRect(0, 0, BubbleTextWidth, 100000), Qt::TextWordWrap, text);
    return QSize(textRect.width() + kBubbleTailSide + kBubbleOtherSide, textRect.height() + 2 * kBubbleTopBottom)
        .expandedTo(QSize(44, 40)); // the picture's own size, below which its caps would overlap
}

ImageView* ViewAccessories::addLeftBubbleLable(QWidget* view, const QString& text, int y)
{
    // A null view gives null and builds nothing.
    return view ? addBubble(view, text, y, true) : nullptr;
}

ImageView* ViewAccessories::addRightBubbleLable(QWidget* view, const QString& text, int y)
{
    return view ? addBubble(view, text, y, false) : nullptr;
}
