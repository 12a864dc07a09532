#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The persistent key-value store (the phone's "defaults"): one INI file under the app's config
// location. Values written are visible at once to readers in this process; synchronize() flushes.
class Defaults final
{
public:
    static Defaults& shared();

    // Points the store at <folder>/defaults.ini (tests use a temporary folder). Empty restores the
    // standard location.
    void setLocation(const QString& folder);
    QString fileName() const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool boolValue(const QString& key, bool fallback = false) const;
    int intValue(const QString& key, int fallback = 0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;
    QByteArray dataValue(const QString& key) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool synchronize();

private:
    Defaults();
    ~Defaults();
    void open(const QString& path) const;
    QSettings& settings() const;

    mutable std::unique_ptr<QSettings> m_settings;
};
