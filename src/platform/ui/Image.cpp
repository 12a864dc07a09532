#include "Image.h"

#include "platform/ResourceOnce.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <memory>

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

// A drawing's size from the width and height of its root element, without parsing the drawing:
// views size themselves long before they are shown, and many never are. Only whole numbers of
// pixels are read here; anything else is left to the renderer.
QSize svgSize(const QString& path)
{
    static QHash<QString, QSize> cache;
    if (auto it = cache.constFind(path); it != cache.constEnd())
        return *it;
    QSize size;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&file);
        while (!reader.atEnd() && !reader.isStartElement())
            reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("svg")) {
            const auto whole = [&](const char* name) {
                bool ok = false;
                const int value = reader.attributes().value(QLatin1String(name)).toInt(&ok);
                return ok && value > 0 ? value : -1;
            };
            size = QSize(whole("width"), whole("height"));
        }
    }
    if (!size.isValid())
        size = svgRenderer(path)->defaultSize();
    cache.insert(path, size);
    return size;
}

} // namespace

QString Image::path(const QString& name)
{
    VESTARO_INIT_RESOURCE_ONCE(images);
    if (name.isEmpty())
        return {};
    // Screens name pictures the way they were first made: bare ("navbar_bg"), with a file extension
    // ("arrow_down_icon.png") or inside a bundle folder ("Some.bundle/dot.png"). Folders are folders
    // under resources/images; a drawing of ours stands in for a bitmap of the same name.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString base = name;
    if (dot > slash) {
        const QString extension = name.mid(dot + 1).toLower();
        static const QSet<QString> pictureExtensions { "png", "jpg", "jpeg", "gif", "svg" };
        if (pictureExtensions.contains(extension))
            base = name.left(dot);
    }
    QStringList candidates { base + QLatin1String(".svg"), base + QLatin1String(".png") };
    if (base != name)
        candidates << name;
    for (const QString& candidate : std::as_const(candidates)) {
        const QString file = QStringLiteral(":/images/") + candidate;
        if (QFile::exists(file))
            return file;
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
        return svgSize(file);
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
