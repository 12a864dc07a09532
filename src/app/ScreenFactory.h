#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class BaseViewController;

// The registry of screens that are opened across features. A feature never includes another feature's
// headers: it opens a screen of another feature by its class name, and each feature registers those
// screens in its registerScreens(), which main() calls.
//
// Rules for screens and openers:
// - Register every screen that another feature or the home opens, under its class name. A screen
//   opened only from within its own feature, with its opener's data, is made directly instead.
// - Open by name with the name written as a literal at the call,
//   ScreenFactory::make(QStringLiteral("SettingWiFiViewController"), { { "isOneKeyCheckLogin", true } }):
//   tst_screen_registry finds the names in the source that way and fails on one that is neither
//   registered nor on its list of screens still to build.
// - What the opener hands over is a Q_PROPERTY of the screen (Q_OBJECT, WRITE accessor); the opener
//   knows only the property's name and value.
// - A name nobody registered makes a PendingScreen (a back button and the name as title) and logs a
//   warning, so a screen still to be built shows as a page rather than a crash.
class ScreenFactory final
{
public:
    using Maker = std::function<std::shared_ptr<BaseViewController>()>;
    // Set on the new screen as Qt properties before it is returned.
    using Options = QVariantMap;

    ScreenFactory() = delete;

    // A later registration of the same name replaces the earlier one (tests register recording fakes);
    // an empty maker removes the name.
    static void registerScreen(const QString& name, Maker maker);
    static bool isRegistered(const QString& name);
    static QStringList registeredNames();

    // The screen, with objectName = name and every option set as a property. An option the screen has
    // no writable property for, or whose value the property refuses, is a programming error: it is
    // logged and nothing is made (null); so is a maker that makes nothing. For an unregistered name the
    // placeholder ignores the options.
    static std::shared_ptr<BaseViewController> make(const QString& name, const Options& options = {});

    // Forgets every registration.
    static void reset();
};
