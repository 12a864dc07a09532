#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class BaseViewController;

// The registry of screens that are opened across features. A feature never includes another feature's
// headers: it opens a screen of another feature by its class name ("SettingWiFiViewController"), and
// each feature registers its screens in its registerScreens(), which main() calls.
//
// A name nobody registered makes a PendingScreen (a back button and the name as title) and logs a
// warning, so a screen still to be built shows as a page rather than a crash.
class ScreenFactory final
{
public:
    using Maker = std::function<std::shared_ptr<BaseViewController>()>;
    // Set on the new screen as Qt properties before it is returned.
    using Options = QVariantMap;

    ScreenFactory() = delete;

    // A later registration of the same name replaces the earlier one (tests register recording fakes).
    static void registerScreen(const QString& name, Maker maker);
    static bool isRegistered(const QString& name);
    static QStringList registeredNames();

    // The screen, with objectName = name and every option set as a property. An option the screen has
    // no property for is a programming error: it is logged and nothing is made (null).
    static std::shared_ptr<BaseViewController> make(const QString& name, const Options& options = {});

    // Forgets every registration.
    static void reset();
};
