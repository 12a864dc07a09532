#pragma once

#include <QPointer>
#include <QWidget>

// An item of the navigation bar that shows a custom view (normally a Button). The item owns the view.
class BarButtonItem final
{
public:
    explicit BarButtonItem(QWidget* customView);
    ~BarButtonItem();
    BarButtonItem(const BarButtonItem&) = delete;
    BarButtonItem& operator=(const BarButtonItem&) = delete;

    QWidget* customView() const { return m_customView; }

private:
    QPointer<QWidget> m_customView;
};
