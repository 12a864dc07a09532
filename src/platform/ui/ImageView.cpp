#include "ImageView.h"

#include "Image.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

ImageView::ImageView(const QString& imageName, QWidget* parent)
    : ImageView(parent)
{
    setImageNamed(imageName);
    sizeToFit();
}

void ImageView::setImageNamed(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void ImageView::sizeToFit()
{
    const QSize natural = Image::naturalSize(m_name);
    if (natural.isValid())
        resize(natural);
}

void ImageView::setRotation(qreal degrees)
{
    if (degrees == m_rotation)
        return;
    m_rotation = degrees;
    update();
}

void ImageView::setCapInsets(const QMargins& insets)
{
    m_capInsets = insets;
    update();
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!qFuzzyIsNull(m_rotation)) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(m_rotation);
        painter.translate(-centre);
    }
    if (m_capInsets.isNull())
        Image::draw(painter, m_name, QRectF(rect()));
    else
        drawStretchable(painter);
}

void ImageView::drawStretchable(QPainter& painter)
{
    const QPixmap picture = Image::named(m_name);
    if (picture.isNull())
        return;
    const qreal ratio = picture.devicePixelRatio();
    const QSizeF natural = picture.deviceIndependentSize();
    // Three columns and three rows on both sides; the target's middle takes what the caps leave.
    const qreal sourceX[] = { 0, qreal(m_capInsets.left()), natural.width() - m_capInsets.right(), natural.width() };
    const qreal sourceY[] = { 0, qreal(m_capInsets.top()), natural.height() - m_capInsets.bottom(), natural.height() };
    const qreal targetX[] = { 0, qreal(m_capInsets.left()), qreal(width() - m_capInsets.right()), qreal(width()) };
    const qreal targetY[] = { 0, qreal(m_capInsets.top()), qreal(height() - m_capInsets.bottom()), qreal(height()) };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(sourceX[column], sourceY[row]) * ratio,
                                QPointF(sourceX[column + 1], sourceY[row + 1]) * ratio);
            const QRectF target(QPointF(targetX[column], targetY[row]), QPointF(targetX[column + 1], targetY[row + 1]));
            if (source.isValid() && target.isValid())
                painter.drawPixmap(target, picture, source);
        }
    }
}
