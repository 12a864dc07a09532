#include "SecretStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("vestaro");

// Runs a keychain job to its end. The keychain answers over D-Bus, so the job needs the event loop.
void runToEnd(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

SecretStore& SecretStore::shared()
{
    static SecretStore instance;
    return instance;
}

void SecretStore::useBackend(Backend backend)
{
    m_backend = backend;
    m_memory.clear();
    m_lastError.clear();
}

bool SecretStore::write(const QString& key, const QString& secret)
{
    m_lastError.clear();
    if (m_backend == Backend::Unavailable) {
        m_lastError = QStringLiteral("no keychain available");
        return false;
    }
    if (m_backend == Backend::Memory) {
        m_memory.insert(key, secret);
        return true;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(secret);
    runToEnd(job);
    if (job.error() != QKeychain::NoError) {
        m_lastError = job.errorString();
        return false;
    }
    return true;
}

std::optional<QString> SecretStore::read(const QString& key)
{
    m_lastError.clear();
    if (m_backend == Backend::Unavailable) {
        m_lastError = QStringLiteral("no keychain available");
        return std::nullopt;
    }
    if (m_backend == Backend::Memory) {
        if (auto it = m_memory.constFind(key); it != m_memory.constEnd())
            return *it;
        return std::nullopt;
    }
    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    runToEnd(job);
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (job.error() != QKeychain::NoError) {
        m_lastError = job.errorString();
        return std::nullopt;
    }
    return job.textData();
}

bool SecretStore::remove(const QString& key)
{
    m_lastError.clear();
    if (m_backend == Backend::Unavailable) {
        m_lastError = QStringLiteral("no keychain available");
        return false;
    }
    if (m_backend == Backend::Memory) {
        m_memory.remove(key);
        return true;
    }
    QKeychain::DeletePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    runToEnd(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        m_lastError = job.errorString();
        return false;
    }
    return true;
}
