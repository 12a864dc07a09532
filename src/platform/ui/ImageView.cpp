/*
 * Shows one picture, which is either a named resource drawn through Image or a QImage given
 * directly or loaded from a URL by WebImageCache. Every setter bumps m_pictureRequest, so a web
 * load that finishes after a later set call is dropped. Painting rotates about the centre, then
 * draws at natural size centred (Center) or over the whole rect. A named picture in ScaleToFill
 * with cap insets is drawn as nine slices.
 */
#include "ImageView.h"

#include "Image.h"
#include "platform/WebImageCache.h"

#include <QPainter>

ImageView::ImageView(QWidget* parent)
    : QWidget(parent)
{
    // The view ignores the mouse by default; setUserInteractionEnabled turns this off.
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
    // Even when nothing else changes, the bump makes any pending web load stale.
    ++m_pictureRequest;
    // The same name is already shown, so no repaint is needed.
    if (name == m_name && m_image.isNull())
        return;
    m_name = name;
    m_image = QImage();
    update();
}

void ImageView::setImage(const QImage& image)
{
    ++m_pictureRequest;
    m_image = image;
    // With the name cleared, naturalSize and paintEvent go by the image.
    m_name.clear();
    update();
}

void ImageView::setImageWithURL(const QUrl& url, const QString& placeholderName, int options)
{
    WebImageCache& cache = WebImageCache::shared();
    // A cached picture is shown at once, with no placeholder and no load.
    if (const QImage known = cache.cachedImage(url); !known.isNull()) {
        setImage(known);
        return;
    }
    setImageNamed(placeholderName);
    // This marks the load as the latest request; any set call after it makes the callback do
    // nothing.
    const quint64 request = ++m_pictureRequest;
    // The cache calls back only while this view lives.
    cache.load(url, options, this, [this, request](const QImage& picture) {
        if (request == m_pictureRequest && !picture.isNull())
            setImage(picture);
    });
}

QSizeF ImageView::naturalSize() const
{
    if (!m_image.isNull())
        return m_image.deviceIndependentSize();
    return QSizeF(Image::naturalSize(m_name));
}

void ImageView::sizeToFit()
{
    const QSizeF natural = naturalSize();
    // When there is no picture, the view keeps its current size.
    if (!natural.isEmpty())
        resize(natural.toSize());
}

void ImageView::setContentMode(ContentMode mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    update();
}

void ImageView::setUserInteractionEnabled(bool enabled)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool ImageView::isUserInteractionEnabled() const
{
    return !testAttribute(Qt::WA_TransparentForMouseEvents);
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
    // Only the painting turns, not the geometry. A zero angle skips the transform.
    if (!qFuzzyIsNull(m_rotation)) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(m_rotation);
        painter.translate(-centre);
    }
    QRectF target(rect());
    if (m_contentMode == ContentMode::Center) {
        // The picture is not scaled here. For example, a 20×10 picture in a 100×40 view is drawn
        // at (40,15,20,10).
        target = QRectF(QPointF(0, 0), naturalSize());
        target.moveCenter(QRectF(rect()).center());
    }
    if (!m_image.isNull())
        painter.drawImage(target, m_image);
    else if (m_capInsets.isNull() || m_contentMode != ContentMode::ScaleToFill)
        Image::draw(painter, m_name, target);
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
            // A slice that is empty or inverted is skipped. This happens with a zero inset, or
            // when the caps are wider than the view.
            if (source.isValid() && target.isValid())
                painter.drawPixmap(target, picture, source);
        }
    }
}
