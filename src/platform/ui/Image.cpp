#include "Image.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <memory>

// The resource file lives in this static library; referencing its initialiser keeps the linker from
// dropping it.
static void initImageResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

QSvgRenderer* svgRenderer(const QString& path)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, std::make_shared<QSvgRenderer>(path));
    return it->get();
}

bool isSvg(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"));
}

} // namespace

QString Image::path(const QString& name)
{
    initImageResources();
    if (name.isEmpty())
        return {};
    for (const char* suffix : { ".svg", ".png" }) {
        const QString candidate = QStringLiteral(":/images/") + name + QLatin1String(suffix);
        if (QFile::exists(candidate))
            return candidate;
    }
    static QSet<QString> warned;
    if (!warned.contains(name)) {
        warned.insert(name);
        qWarning() << "Image: no picture named" << name;
    }
    return {};
}

bool Image::exists(const QString& name)
{
    return !path(name).isEmpty();
}

QSize Image::naturalSize(const QString& name)
{
    const QString file = path(name);
    if (file.isEmpty())
        return {};
    if (isSvg(file))
        return svgRenderer(file)->defaultSize();
    return QImageReader(file).size();
}

QPixmap Image::named(const QString& name, const QSize& size)
{
    const QString file = path(name);
    if (file.isEmpty())
        return {};
    const QSize logical = size.isValid() ? size : naturalSize(name);
    if (logical.isEmpty())
        return {};
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(logical * ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(painter, name, QRectF(QPointF(0, 0), QSizeF(logical * ratio)));
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void Image::draw(QPainter& painter, const QString& name, const QRectF& target)
{
    const QString file = path(name);
    if (file.isEmpty() || target.isEmpty())
        return;
    if (isSvg(file)) {
        svgRenderer(file)->render(&painter, target);
        return;
    }
    static QHash<QString, QPixmap> bitmaps;
    auto it = bitmaps.find(file);
    if (it == bitmaps.end())
        it = bitmaps.insert(file, QPixmap(file));
    painter.drawPixmap(target, *it, QRectF(it->rect()));
}
