#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The name of the Wi-Fi network this machine is joined to, as NetworkManager reports it over the
// system D-Bus. The walk over devices is separate from the bus so it can be fed a fake tree.
class NetworkManagerWifiName final
{
public:
    // Reads one property of a NetworkManager object. Answers an invalid QVariant when the property
    // cannot be read, else a plain Qt value: an object path as QString, a list of paths as
    // QStringList, a byte array as QByteArray, numbers and texts as themselves.
    using PropertyReader
        = std::function<QVariant(const QString& objectPath, const QString& interface, const QString& property)>;

    // The network of the first Wi-Fi device (in NetworkManager's order) with an active access point
    // whose name is not empty; empty when there is none or NetworkManager does not run.
    static QString currentName();
    static QString currentName(const PropertyReader& read);

    // A reader on the system bus, or a null function when the bus or NetworkManager is not there.
    // Every call waits at most timeoutMs, so a stuck bus cannot freeze the app for long.
    static PropertyReader systemBusReader(int timeoutMs = 1000);

    // Unwraps a D-Bus reply value into the plain types PropertyReader promises.
    static QVariant plainValue(const QVariant& value);

private:
    NetworkManagerWifiName() = delete;
};
