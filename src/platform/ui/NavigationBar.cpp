/*
 * Copies the shared Appearance when made, so later changes to appearance() reach only bars made
 * afterwards. setItem follows the item's changed signal. refresh places the item's custom views on
 * the bar, and layoutItems centres them on the 44-pixel strip under the status area and fits the
 * title label between the side items.
 */
#include "NavigationBar.h"

#include "BarButtonItem.h"
#include "Image.h"
#include "NavigationItem.h"
#include "SystemFont.h"

#include <QLabel>
#include <QPainter>

NavigationBar::Appearance& NavigationBar::appearance()
{
    // Built on the first call and shared by every later one.
    static Appearance look { QString(), true, Qt::black, SystemFont::boldOfSize(17) };
    return look;
}

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    const Appearance& look = appearance();
    m_backgroundImage = look.backgroundImage;
    m_showsShadow = look.showsShadow;
    m_titleColor = look.titleColor;
    m_titleFont = look.titleFont;

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    // A page's title may come from outside (a banner's or a web page's): never read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTitleTextAttributes(m_titleColor, m_titleFont);
    // Width comes from the parent only at construction; any later resize relays the items out
    // through resizeEvent.
    resize(parent ? parent->width() : 0, TotalHeight);
}

void NavigationBar::setBackgroundImage(const QString& imageName)
{
    m_backgroundImage = imageName;
    update();
}

void NavigationBar::setShowsShadow(bool shows)
{
    m_showsShadow = shows;
    update();
}

void NavigationBar::setTitleTextAttributes(const QColor& color, const QFont& font)
{
    m_titleColor = color;
    m_titleFont = font;
    m_titleLabel->setFont(font);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, color);
    m_titleLabel->setPalette(palette);
    // Relaid out because the font changes how much of the title fits.
    layoutItems();
}

void NavigationBar::setItem(NavigationItem* item)
{
    if (m_item == item)
        return;
    // Drops every connection from the old item to this bar, not only the changed signal.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (m_item)
        connect(m_item, &NavigationItem::changed, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::releaseShownViews()
{
    // The item keeps owning its views; they only leave the bar's sight.
    for (QWidget* view : { m_leftView.data(), m_rightView.data(), m_titleView.data() }) {
        if (view)
            view->hide();
    }
    m_leftView = nullptr;
    m_rightView = nullptr;
    m_titleView = nullptr;
}

void NavigationBar::refresh()
{
    releaseShownViews();
    if (m_item) {
        auto place = [this](QWidget* view) -> QWidget* {
            if (!view)
                return nullptr;
            // setParent leaves a widget hidden, hence the show that follows in every case.
            if (view->parentWidget() != this)
                view->setParent(this);
            view->show();
            return view;
        };
        m_leftView = place(m_item->leftBarButtonItem() ? m_item->leftBarButtonItem()->customView() : nullptr);
        m_rightView = place(m_item->rightBarButtonItem() ? m_item->rightBarButtonItem()->customView() : nullptr);
        m_titleView = place(m_item->titleView());
    }
    // The plain title label and a title view never show together.
    m_titleLabel->setVisible(!m_titleView);
    layoutItems();
}

void NavigationBar::layoutItems()
{
    const int barTop = StatusAreaHeight;
    // Example: a 30-high button gets y 20 + (44 - 30) / 2 = 27.
    auto centredY = [barTop](const QWidget* view) { return barTop + (BarHeight - view->height()) / 2; };
    int leftEdge = SideMargin;
    int rightEdge = width() - SideMargin;
    if (m_leftView) {
        m_leftView->move(SideMargin, centredY(m_leftView));
        // right() + 1 is the first column past the view.
        leftEdge = m_leftView->geometry().right() + 1 + SideMargin;
    }
    if (m_rightView) {
        m_rightView->move(width() - SideMargin - m_rightView->width(), centredY(m_rightView));
        rightEdge = m_rightView->x() - SideMargin;
    }
    // The title stays centred on the bar; it only narrows to keep clear of the side items.
    const int halfRoom = qMax(0, qMin(width() / 2 - leftEdge, rightEdge - width() / 2));
    if (m_titleView) {
        // A title view is only centred, not narrowed, and is raised above the side items.
        m_titleView->move((width() - m_titleView->width()) / 2, centredY(m_titleView));
        m_titleView->raise();
    }
    const QString title = m_item ? m_item->title() : QString();
    // Elided to the label's width, so a long title ends in an ellipsis rather than being cut.
    m_titleLabel->setText(QFontMetrics(m_titleFont).elidedText(title, Qt::ElideRight, 2 * halfRoom));
    m_titleLabel->setGeometry(width() / 2 - halfRoom, barTop, 2 * halfRoom, BarHeight);
}

void NavigationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // White first, so an empty picture name and any transparent parts of the picture show white.
    painter.fillRect(rect(), Qt::white);
    if (!m_backgroundImage.isEmpty())
        Image::draw(painter, m_backgroundImage, QRectF(rect()));
    if (m_showsShadow)
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0, 0, 0, 76));
}

void NavigationBar::resizeEvent(QResizeEvent*)
{
    layoutItems();
}
