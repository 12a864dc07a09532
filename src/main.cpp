#include "account/AccountScreens.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/ScreenFactory.h"
#include "devices/DevicesScreens.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "platform/AppConfig.h"
#include "platform/SecretStore.h"
#include "platform/ui/Window.h"
#include "settings/SettingsScreens.h"
#include "shell/ShellScreens.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Before the application object: the web engine, loaded with the first page, needs it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vestaro"));
    QApplication::setOrganizationName(QStringLiteral("vestaro"));
    QApplication::setApplicationVersion(QStringLiteral(VESTARO_VERSION));
    AppConfig::shared().parseCommandLine(QApplication::arguments());
    if (const auto problem = AppConfig::shared().problem()) {
        std::fprintf(stderr, "vestaro: %s\n", qPrintable(*problem));
        return 2;
    }
    // Before anything reads a secret: the local store takes its key from here when it opens.
    SecretStore::shared().useBackend(*AppConfig::shared().secretStoreBackend());

    shell::registerScreens();
    settings::registerScreens();
    devices::registerScreens();
    account::registerScreens();
    diagnostics::registerScreens();

    // Until the start-up sequence takes over, the window shows the navigation stack with an empty home.
    auto home = ScreenFactory::make(QStringLiteral("MainViewController"));
    home->setTitle(QStringLiteral("Vestaro路由"));
    Window window;
    window.setRootViewController(std::make_shared<BaseNavigationController>(home));
    window.makeKeyAndVisible();
    return QApplication::exec();
}
