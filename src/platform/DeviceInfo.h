#pragma once

#include <QString>

// What the cloud is told about the phone at sign-in: its operating-system version and model texts.
// A desktop has no model name of its own; the system's product type and processor stand in for it.
class DeviceInfo final
{
public:
    DeviceInfo() = delete;

    // "12", "24.04": the version of the operating system; "unknown" when the system gives none.
    static QString systemVersion();
    // "debian x86_64": the product type and the processor architecture.
    static QString model();
};
