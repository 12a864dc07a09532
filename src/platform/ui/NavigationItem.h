#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class BarButtonItem;

// What the navigation bar shows while its screen is on top: a title text or a title view, and an item
// on each side. The bar follows changes made while the screen is shown.
class NavigationItem final : public QObject
{
    Q_OBJECT
public:
    NavigationItem();
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    // Takes ownership; shown instead of the title text while set.
    QWidget* titleView() const { return m_titleView; }
    void setTitleView(QWidget* view);

    BarButtonItem* leftBarButtonItem() const { return m_left.get(); }
    void setLeftBarButtonItem(std::unique_ptr<BarButtonItem> item);
    BarButtonItem* rightBarButtonItem() const { return m_right.get(); }
    void setRightBarButtonItem(std::unique_ptr<BarButtonItem> item);

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QPointer<QWidget> m_titleView;
    std::unique_ptr<BarButtonItem> m_left;
    std::unique_ptr<BarButtonItem> m_right;
};
