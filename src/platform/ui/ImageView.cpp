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

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    Image::draw(painter, m_name, QRectF(rect()));
}
