#include "AdvertisingId.h"

#include "Defaults.h"

#include <QUuid>

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString AdvertisingId::uuidString()
{
    const QString key = QString::fromLatin1(defaultsKey);
    QString id = Defaults::shared().stringValue(key);
    // Anything but a well-formed identifier (a hand-edited store) is replaced rather than sent.
    if (QUuid::fromString(id).isNull()) {
        id = newIdentifier();
        Defaults::shared().setValue(key, id);
        Defaults::shared().synchronize();
    }
    return id;
}

void AdvertisingId::resetIdentifier()
{
    Defaults::shared().setValue(QString::fromLatin1(defaultsKey), newIdentifier());
    Defaults::shared().synchronize();
}
