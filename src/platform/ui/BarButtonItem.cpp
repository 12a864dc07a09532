#include "BarButtonItem.h"

BarButtonItem::BarButtonItem(QWidget* customView)
    : m_customView(customView)
{ }

BarButtonItem::~BarButtonItem()
{
    if (!m_customView)
        return;
    // Freed later: the item is often replaced from the click handler of its own button.
    m_customView->hide();
    m_customView->setParent(nullptr);
    m_customView->deleteLater();
}
