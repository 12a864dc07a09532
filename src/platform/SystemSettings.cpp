/*
 * Opens the desktop's Wi-Fi settings by starting the first known settings program found on the
 * PATH, detached. When a test hook is installed, only the hook runs and nothing is started. The
 * hook lives in one function-local static that all three functions share.
 */
#include "SystemSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The static is built on first use, so setting or clearing the hook never depends on the order in
// which globals start up.
std::function<void()>& openHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

bool SystemSettings::openWifiSettings()
{
    if (openHook()) {
        openHook()();
        return true;
    }
    struct Candidate
    {
        const char* program;
        QStringList arguments;
    };
    const Candidate candidates[] = {
        { "gnome-control-center", { QStringLiteral("wifi") } },
        { "systemsettings", { QStringLiteral("kcm_networkmanagement") } },
        { "nm-connection-editor", {} },
    };
    for (const Candidate& candidate : candidates) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(candidate.program));
        // A program that is found but fails to start falls through to the next candidate, so false
        // means every candidate was missing or failed.
        if (!path.isEmpty() && QProcess::startDetached(path, candidate.arguments))
            return true;
    }
    qWarning("SystemSettings: no Wi-Fi settings program found (gnome-control-center, systemsettings, "
             "nm-connection-editor)");
    return false;
}

void SystemSettings::setOpenHook(std::function<void()> hook)
{
    openHook() = std::move(hook);
}

void SystemSettings::reset()
{
    openHook() = {};
}
