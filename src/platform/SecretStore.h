#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Where secrets live at rest: the desktop's keychain (Secret Service), or an in-memory store that tests
// switch to. Nothing here ever writes a secret to a file or a log.
//
// The calls are synchronous for their callers, but the keychain answers over D-Bus: each call runs the
// keychain job on a thread of its own, with its own event loop, while the calling thread waits without
// running any of its events (a nested loop there would run the app's replies, timers and slides in the
// middle of the caller, and could be ended early by a quit). The wait is bounded by WaitLimitMs; a
// keychain that does not answer in time counts as unavailable until that job has ended.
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

    // These block until the keychain answers, WaitLimitMs at most. write and remove report whether the
    // keychain took the change; false also when no keychain is available or it did not answer in time
    // (see lastError()).
    bool write(const QString& key, const QString& secret);
    // The secret, or nothing when there is none or the keychain cannot be reached.
    std::optional<QString> read(const QString& key);
    bool remove(const QString& key);

    // Why the last call failed; empty after a success.
    QString lastError() const { return m_lastError; }

    static constexpr int WaitLimitMs = 5000;

    // One keychain operation and its answer.
    struct Request
    {
        enum class Kind { Read, Write, Remove };
        Kind kind = Kind::Read;
        QString key;
        QString secret; // Write only
    };
    struct Answer
    {
        enum class Status { Done, NotFound, Failed };
        Status status = Status::Failed;
        QString secret; // Read only
        QString error;
    };
    // Starts a request and calls done once with the answer, on the keychain thread, from within that
    // thread's event loop or before returning. A job whose loop ends before done was called has not
    // finished, which counts as a failure.
    using KeychainJob = std::function<void(const Request& request, std::function<void(const Answer&)> done)>;
    // Tests: the System backend runs job in place of the desktop keychain's and waits at most
    // waitLimitMs for it. An empty job brings back the desktop keychain and the standard wait.
    void setKeychainJob(KeychainJob job, int waitLimitMs = WaitLimitMs);

private:
    struct Pending;

    SecretStore() = default;
    // Runs request on a keychain thread and waits for its answer, within the limit.
    Answer runOnKeychainThread(const Request& request);

    Backend m_backend = Backend::System;
    QHash<QString, QString> m_memory;
    QString m_lastError;
    KeychainJob m_job;
    int m_waitLimitMs = WaitLimitMs;
    // A job that outlived its wait; until it ends, calls fail at once instead of waiting again.
    std::shared_ptr<Pending> m_stalled;
};
