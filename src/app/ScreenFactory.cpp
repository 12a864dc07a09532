#include "ScreenFactory.h"

#include "BaseViewController.h"
#include "PendingScreen.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcScreens, "vestaro.screens")

namespace {

QHash<QString, ScreenFactory::Maker>& makers()
{
    static QHash<QString, ScreenFactory::Maker> table;
    return table;
}

} // namespace

void ScreenFactory::registerScreen(const QString& name, Maker maker)
{
    makers().insert(name, std::move(maker));
}

bool ScreenFactory::isRegistered(const QString& name)
{
    return makers().contains(name);
}

QStringList ScreenFactory::registeredNames()
{
    QStringList names = makers().keys();
    names.sort();
    return names;
}

std::shared_ptr<BaseViewController> ScreenFactory::make(const QString& name, const Options& options)
{
    std::shared_ptr<BaseViewController> screen;
    const auto it = makers().constFind(name);
    if (it != makers().constEnd() && *it) {
        screen = (*it)();
    } else {
        qCWarning(lcScreens, "no screen registered as %s; showing a placeholder", qUtf8Printable(name));
        screen = std::make_shared<PendingScreen>(name);
    }
    if (!screen)
        return nullptr;
    screen->setObjectName(name);

    const QMetaObject* meta = screen->metaObject();
    for (auto option = options.constBegin(); option != options.constEnd(); ++option) {
        if (meta->indexOfProperty(option.key().toUtf8().constData()) < 0) {
            qCWarning(lcScreens, "%s has no property %s", qUtf8Printable(name), qUtf8Printable(option.key()));
            return nullptr;
        }
    }
    for (auto option = options.constBegin(); option != options.constEnd(); ++option)
        screen->setProperty(option.key().toUtf8().constData(), option.value());
    return screen;
}

void ScreenFactory::reset()
{
    makers().clear();
}
