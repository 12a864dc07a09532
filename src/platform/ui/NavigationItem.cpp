/*
 * Holds a screen's title, title view and side items; each setter that changes something emits
 * changed() so the bar can follow, and a replaced or left-over title view is disposed of.
 */
#include "NavigationItem.h"

#include "BarButtonItem.h"

namespace {

// Hides and unparents the view at once and deletes it later; a null view is ignored.
void discard(QWidget* view)
{
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

} // namespace

NavigationItem::NavigationItem() = default;

NavigationItem::~NavigationItem()
{
    discard(m_titleView);
}

void NavigationItem::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget* view)
{
    if (view == m_titleView)
        return;
    discard(m_titleView);
    m_titleView = view;
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(std::unique_ptr<BarButtonItem> item)
{
    m_left = std::move(item);
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(std::unique_ptr<BarButtonItem> item)
{
    m_right = std::move(item);
    Q_EMIT changed();
}
