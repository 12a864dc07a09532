#pragma once

#include "NavigationItem.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// The bar at the top of a navigation stack: a 20-pixel status area and the 44-pixel bar under it,
// sharing one background picture, with the top screen's title (or title view) and side items.
class NavigationBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StatusAreaHeight = 20;
    static constexpr int BarHeight = 44;
    static constexpr int TotalHeight = StatusAreaHeight + BarHeight;
    static constexpr int SideMargin = 8;

    // The app-wide look: every bar made afterwards starts from it.
    struct Appearance
    {
        QString backgroundImage;
        bool showsShadow = true;
        QColor titleColor = Qt::black;
        QFont titleFont;
    };
    static Appearance& appearance();

    explicit NavigationBar(QWidget* parent = nullptr);

    // A picture name from the resources, stretched over status area and bar; empty for plain white.
    void setBackgroundImage(const QString& imageName);
    QString backgroundImage() const { return m_backgroundImage; }
    // The hairline under the bar.
    void setShowsShadow(bool shows);
    bool showsShadow() const { return m_showsShadow; }
    void setTitleTextAttributes(const QColor& color, const QFont& font);
    QColor titleColor() const { return m_titleColor; }
    QFont titleFont() const { return m_titleFont; }

    // Shows this item's contents and follows its changes; null shows an empty bar.
    void setItem(NavigationItem* item);
    NavigationItem* item() const { return m_item; }
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layoutItems();
    void releaseShownViews();

    QString m_backgroundImage;
    bool m_showsShadow = true;
    QColor m_titleColor;
    QFont m_titleFont;
    QPointer<NavigationItem> m_item;
    QLabel* m_titleLabel = nullptr;
    // Views of the current item placed on the bar.
    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_rightView;
    QPointer<QWidget> m_titleView;
};
