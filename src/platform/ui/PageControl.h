#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// The platform's page control: one dot per page in a row centred in the frame, the current page's dot
// in its own colour. It only shows the position; taps go through to whatever lies below it.
class PageControl final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal DotDiameter = 7;
    // From one dot's centre to the next.
    static constexpr qreal DotPitch = 16;

    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    // Also brings the current page back into 0…numberOfPages − 1.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    // Kept within 0…numberOfPages − 1.
    void setCurrentPage(int page);

    QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(const QColor& color);
    QColor pageIndicatorTintColor() const { return m_otherColor; }
    void setPageIndicatorTintColor(const QColor& color);

    // Where the dot of a page is drawn, in the control's coordinates.
    QRectF dotRect(int page) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
    QColor m_currentColor = Qt::white;
    QColor m_otherColor = QColor(255, 255, 255, 90);
};
