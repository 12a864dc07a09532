#pragma once

#include <functional>

// The system's own settings pages, as far as a desktop has them.
class SystemSettings final
{
public:
    // The Wi-Fi settings, where a phone opens "prefs:root=WIFI": starts the first of these found on the
    // PATH, detached, with fixed arguments: "gnome-control-center wifi", "systemsettings
    // kcm_networkmanagement", "nm-connection-editor". With none of them it logs one line. Returns
    // whether one was started.
    static bool openWifiSettings();

    // Tests: hook is called instead of starting anything. Cleared by reset().
    static void setOpenHook(std::function<void()> hook);
    static void reset();
};
