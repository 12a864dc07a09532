#include "ScreenFactory.h"

#include "BaseViewController.h"
#include "PendingScreen.h"

#include <QHash>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMetaProperty>

Q_LOGGING_CATEGORY(lcScreens, "vestaro.screens")

namespace {

QHash<QString, ScreenFactory::Maker>& makers()
{
    static QHash<QString, ScreenFactory::Maker> table;
    return table;
}

// Sets every option as a property; false (after a warning) when the screen has no writable property of
// that name or refuses the value. Checked before anything is written, so a refused screen is never
// half-configured.
bool applyOptions(BaseViewController& screen, const QString& name, const ScreenFactory::Options& options)
{
    const QMetaObject* meta = screen.metaObject();
    for (auto option = options.constBegin(); option != options.constEnd(); ++option) {
        const int index = meta->indexOfProperty(option.key().toUtf8().constData());
        if (index < 0 || !meta->property(index).isWritable()) {
            qCWarning(lcScreens, "%s has no writable property %s", qUtf8Printable(name), qUtf8Printable(option.key()));
            return false;
        }
    }
    for (auto option = options.constBegin(); option != options.constEnd(); ++option) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(option.key().toUtf8().constData()));
        if (!property.write(&screen, option.value())) {
            qCWarning(lcScreens, "%s refused %s = %s", qUtf8Printable(name), qUtf8Printable(option.key()),
                      option.value().typeName() ? option.value().typeName() : "(invalid)");
            return false;
        }
    }
    return true;
}

} // namespace

void ScreenFactory::registerScreen(const QString& name, Maker maker)
{
    if (!maker) {
        makers().remove(name);
        return;
    }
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
    const auto it = makers().constFind(name);
    if (it == makers().constEnd()) {
        // The options belong to a screen that does not exist yet; the placeholder has none of them and
        // takes none, so that an opener works the same before and after the screen is built.
        qCWarning(lcScreens, "no screen registered as %s; showing a placeholder", qUtf8Printable(name));
        auto placeholder = std::make_shared<PendingScreen>(name);
        placeholder->setObjectName(name);
        return placeholder;
    }
    std::shared_ptr<BaseViewController> screen = (*it)();
    if (!screen) {
        qCWarning(lcScreens, "the maker registered as %s made nothing", qUtf8Printable(name));
        return nullptr;
    }
    screen->setObjectName(name);
    if (!applyOptions(*screen, name, options))
        return nullptr;
    return screen;
}

void ScreenFactory::reset()
{
    makers().clear();
}
