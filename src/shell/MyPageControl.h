#pragma once

#include "MyPageControlDelegate.h"
#include "platform/WeakDelegate.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class ImageView;

// A row of dots drawn with two pictures: every page gets a dot of the normal picture, and the current
// page's dot of the highlighted picture lies on top of it. Dot i sits at i × (side + gap), tagged
// 100 + i; a tap on it tells the delegate, when there is one.
class MyPageControl final : public QWidget
{
    Q_OBJECT
public:
    MyPageControl(const QRectF& frame, const QString& normalImage, const QString& highlightedImage, int dotsNumber,
                  float sideLength, int dotsGap, QWidget* parent = nullptr);

    int pageNumbers() const { return m_pageNumbers; }
    float dotsSize() const { return m_dotsSize; }
    int dotsGap() const { return m_dotsGap; }
    QString normalDotImage() const { return m_normalDotImage; }
    QString highlightedDotImage() const { return m_highlightedDotImage; }
    ImageView* highlightedDotImageView() const { return m_highlightedDotImageView; }

    MyPageControlDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(MyPageControlDelegate* delegate) { m_delegate.reset(delegate); }

    // Moves the highlighted dot there at once; does nothing while neither picture exists.
    void setCurrentPage(int page);

private:
    void dotsDidTouched(QWidget* dot);
    QRectF dotFrame(int index) const;

    int m_pageNumbers;
    float m_dotsSize;
    int m_dotsGap;
    QString m_normalDotImage;
    QString m_highlightedDotImage;
    ImageView* m_highlightedDotImageView = nullptr;
    WeakDelegate<MyPageControlDelegate> m_delegate;
};
