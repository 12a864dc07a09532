#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Where secrets live at rest: the desktop's keychain (Secret Service), or an in-memory store that tests
// switch to. Nothing here ever writes a secret to a file or a log.
class SecretStore final
{
public:
    static SecretStore& shared();

    enum class Backend {
        System, // the desktop keychain
        Memory, // a map in this process (tests)
        Unavailable, // as on a machine without a keychain: nothing is kept (tests)
    };
    // Switching starts the new backend empty, as far as this process can tell.
    void useBackend(Backend backend);
    Backend backend() const { return m_backend; }

    // These block until the keychain answers. write and remove report whether the keychain took the
    // change; false also when no keychain is available (see lastError()).
    bool write(const QString& key, const QString& secret);
    // The secret, or nothing when there is none or the keychain cannot be reached.
    std::optional<QString> read(const QString& key);
    bool remove(const QString& key);

    // Why the last call failed; empty after a success.
    QString lastError() const { return m_lastError; }

private:
    SecretStore() = default;

    Backend m_backend = Backend::System;
    QHash<QString, QString> m_memory;
    QString m_lastError;
};
