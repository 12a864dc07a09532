#pragma once

#include "emulator/EmulatorServer.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWidget;

// Everything one test needs fresh: every singleton reset (resetApp, resetService, resetPlatform, on
// creation and again when dropped), a temporary home for defaults, data and cache folders, the
// virtual clock, an in-memory keychain and, unless turned off, a running emulator that
// VESTARO_ROUTER_ADDRESS points at. Create it in init() and drop it in cleanup(); register the screens
// a test needs after creating it.
class TestEnvironment final
{
public:
    struct Options
    {
        bool emulator = true;
        bool virtualClock = true;
    };

    TestEnvironment();
    explicit TestEnvironment(Options options);
    ~TestEnvironment();

    QString path() const { return m_dir.path(); }
    EmulatorServer& emulator();
    // "127.0.0.1:<port>" of the emulator.
    QString emulatorAddress() const;

    // Sets an environment variable for the life of this object.
    void setEnv(const char* name, const QByteArray& value);

private:
    static void resetLayers();

    QTemporaryDir m_dir;
    std::unique_ptr<EmulatorServer> m_emulator;
    QHash<QByteArray, std::optional<QByteArray>> m_savedEnv;
};

// Saves a PNG of widget to <build>/screens/<name>.png and returns the file path.
QString saveScreenshot(QWidget* widget, const QString& name);
