/*
 * Wraps one lazily opened QSettings INI file. Every reader and writer goes through settings(),
 * which opens the standard path on first use, while setLocation() reopens the store at another
 * file after syncing the current one.
 */
#include "Defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString standardPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // When Qt reports no writable config location, ~/.config/vestaro is used; either way the file
    // is defaults.ini inside that folder.
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config/vestaro");
    return QDir(folder).filePath(QStringLiteral("defaults.ini"));
}

} // namespace

Defaults& Defaults::shared()
{
    static Defaults instance;
    return instance;
}

Defaults::Defaults() = default;
Defaults::~Defaults() = default;

void Defaults::open(const QString& path) const
{
    // Pending writes to the file being replaced are flushed before it is swapped out, so values
    // written through the old path reach its file.
    if (m_settings)
        m_settings->sync();
    // The folder is created first so that a later sync() has somewhere to write the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QSettings& Defaults::settings() const
{
    if (!m_settings)
        open(standardPath());
    return *m_settings;
}

void Defaults::setLocation(const QString& folder)
{
    open(folder.isEmpty() ? standardPath() : QDir(folder).filePath(QStringLiteral("defaults.ini")));
}

QString Defaults::fileName() const
{
    return settings().fileName();
}

bool Defaults::contains(const QString& key) const
{
    return settings().contains(key);
}

QVariant Defaults::value(const QString& key, const QVariant& fallback) const
{
    return settings().value(key, fallback);
}

bool Defaults::boolValue(const QString& key, bool fallback) const
{
    const QVariant v = settings().value(key);
    // Only an absent key gives the fallback; a stored value, even empty text, is converted by
    // QVariant::toBool.
    return v.isValid() ? v.toBool() : fallback;
}

int Defaults::intValue(const QString& key, int fallback) const
{
    bool ok = false;
    // Unlike boolValue, a stored but non-numeric value such as "abc" also gives the fallback.
    const int v = settings().value(key).toInt(&ok);
    return ok ? v : fallback;
}

QString Defaults::stringValue(const QString& key, const QString& fallback) const
{
    const QVariant v = settings().value(key);
    return v.isValid() ? v.toString() : fallback;
}

QByteArray Defaults::dataValue(const QString& key) const
{
    return settings().value(key).toByteArray();
}

void Defaults::setValue(const QString& key, const QVariant& value)
{
    settings().setValue(key, value);
}

void Defaults::remove(const QString& key)
{
    settings().remove(key);
}

bool Defaults::synchronize()
{
    settings().sync();
    // Returns false when Qt reports an access or format error for the file after the sync.
    return settings().status() == QSettings::NoError;
}
