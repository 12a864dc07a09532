/*
 * Starts the app through Application::main, whose factory names the application, reads the
 * configuration, stops on a setting that cannot be used, chooses the secret store backend and
 * registers each feature's screens before it returns the delegate.
 */
#include "account/AccountScreens.h"
#include "devices/DevicesScreens.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "platform/AppConfig.h"
#include "platform/SecretStore.h"
#include "platform/ui/Application.h"
#include "settings/SettingsScreens.h"
#include "shell/AppDelegate.h"
#include "shell/ShellScreens.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    return Application::main(argc, argv, []() -> std::unique_ptr<ApplicationDelegate> {
        QApplication::setApplicationName(QStringLiteral("vestaro"));
        QApplication::setOrganizationName(QStringLiteral("vestaro"));
        QApplication::setApplicationVersion(QStringLiteral(VESTARO_VERSION));
        // parseCommandLine can exit the process for --help, --version or an unknown option, so it
        // runs after the name and version are set, which the --version output draws on.
        AppConfig::shared().parseCommandLine(QApplication::arguments());
        if (const auto problem = AppConfig::shared().problem()) {
            std::fprintf(stderr, "vestaro: %s\n", qPrintable(*problem));
            // Returning no delegate ends start-up here, before the secret store or any screen is
            // set up.
            return nullptr; // status 2
        }
        // Before anything reads a secret: the local store takes its key from here when it opens.
        SecretStore::shared().useBackend(*AppConfig::shared().secretStoreBackend());

        // Reached only when problem() found nothing, so the backend read just above holds a value.
        shell::registerScreens();
        settings::registerScreens();
        devices::registerScreens();
        account::registerScreens();
        diagnostics::registerScreens();
        return std::make_unique<AppDelegate>();
    });
}
