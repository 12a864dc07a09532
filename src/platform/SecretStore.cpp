/*
 * Keeps named secrets in one of three backends: nowhere (every call fails), an in-memory hash, or
 * a keychain reached through a job function. Keychain calls block the caller: runOnKeychainThread
 * starts a fresh thread, runs the job on that thread's own event loop through runToEnd, and waits
 * on a condition variable for at most m_waitLimitMs. A request that times out is kept in
 * m_stalled, and later keychain calls fail at once until it answers. Each public call clears
 * lastError and sets it only on failure.
 */
#include "SecretStore.h"

#include <QDebug>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

const QString kService = QStringLiteral("vestaro");
const QString kUnavailable = QStringLiteral("no keychain available");

using Request = SecretStore::Request;
using Answer = SecretStore::Answer;

// The desktop keychain's job, made on the keychain thread so that its D-Bus traffic is handled by that
// thread's loop. The job frees itself once it has finished.
void desktopKeychainJob(const Request& request, std::function<void(const Answer&)> done)
{
    QKeychain::Job* job = nullptr;
    switch (request.kind) {
    case Request::Kind::Read:
        job = new QKeychain::ReadPasswordJob(kService);
        break;
    case Request::Kind::Write: {
        auto* write = new QKeychain::WritePasswordJob(kService);
        write->setTextData(request.secret);
        job = write;
        break;
    }
    case Request::Kind::Remove:
        job = new QKeychain::DeletePasswordJob(kService);
        break;
    }
    job->setAutoDelete(true);
    // QtKeychain may not fall back to keeping the secret unprotected when no keychain service is
    // there.
    job->setInsecureFallback(false);
    job->setKey(request.key);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* finished) {
        Answer answer;
        // A missing entry gets its own status, so read returns nothing and sets no error; any
        // other error sets only the error text.
        if (finished->error() == QKeychain::EntryNotFound) {
            answer.status = Answer::Status::NotFound;
        } else if (finished->error() != QKeychain::NoError) {
            answer.error = finished->errorString();
        } else {
            answer.status = Answer::Status::Done;
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                answer.secret = read->textData();
        }
        done(answer);
    });
    job->start();
}

// Runs job on the calling thread's own event loop until it has answered, or the loop has ended.
Answer runToEnd(const SecretStore::KeychainJob& job, const Request& request)
{
    struct Slot
    {
        std::optional<Answer> answer;
        QPointer<QEventLoop> loop;
    };
    QEventLoop loop;
    // The slot is shared with the callback because the job may call it after runToEnd has
    // returned; the QPointer then sees that the loop is gone, and repeat answers are ignored.
    auto slot = std::make_shared<Slot>();
    slot->loop = &loop;
    job(request, [slot](const Answer& answer) {
        if (slot->answer)
            return;
        slot->answer = answer;
        if (slot->loop)
            slot->loop->quit();
    });
    // A job that answers inside the call has already set the answer, so the loop is never entered.
    if (!slot->answer)
        loop.exec();
    // Reached when something other than the callback ends the loop.
    if (!slot->answer) {
        Answer unfinished;
        unfinished.error = QStringLiteral("the keychain job did not finish");
        return unfinished;
    }
    return *slot->answer;
}

} // namespace

// Shared by the waiting thread and the keychain thread, which may outlive the wait.
struct SecretStore::Pending
{
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    Answer answer;
};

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

void SecretStore::setKeychainJob(KeychainJob job, int waitLimitMs)
{
    m_job = std::move(job);
    // Going back to the default job also restores the default wait limit; dropping m_stalled lets
    // the next call try the new job at once.
    m_waitLimitMs = m_job ? waitLimitMs : WaitLimitMs;
    m_stalled.reset();
}

SecretStore::Answer SecretStore::runOnKeychainThread(const Request& request)
{
    // While a timed-out request is still running, new requests are refused instead of blocking on
    // another thread.
    if (m_stalled) {
        std::lock_guard lock(m_stalled->mutex);
        if (!m_stalled->done) {
            Answer stalled;
            stalled.error = QStringLiteral("the keychain is not answering");
            return stalled;
        }
    }
    m_stalled.reset();

    auto pending = std::make_shared<Pending>();
    QThread* thread = QThread::create([pending, job = m_job ? m_job : KeychainJob(desktopKeychainJob), request] {
        const Answer answer = runToEnd(job, request);
        std::lock_guard lock(pending->mutex);
        pending->answer = answer;
        pending->done = true;
        pending->answered.notify_all();
    });
    thread->setObjectName(QStringLiteral("keychain"));
    // The thread deletes itself once finished, so a caller that timed out never has to join it.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();

    std::unique_lock lock(pending->mutex);
    // Waiting on the predicate also covers an answer that came before wait_for started, and
    // spurious wakeups.
    if (!pending->answered.wait_for(lock, std::chrono::milliseconds(m_waitLimitMs), [&] { return pending->done; })) {
        // The thread keeps running and will still fill pending; the next call checks done to see
        // whether the keychain has recovered.
        m_stalled = pending;
        qWarning().noquote() << "SecretStore: the keychain did not answer within" << m_waitLimitMs
                             << "ms; it counts as unavailable until it does";
        Answer late;
        late.error = QStringLiteral("the keychain did not answer in time");
        return late;
    }
    return pending->answer;
}

bool SecretStore::write(const QString& key, const QString& secret)
{
    m_lastError.clear();
    if (m_backend == Backend::Unavailable) {
        m_lastError = kUnavailable;
        return false;
    }
    if (m_backend == Backend::Memory) {
        m_memory.insert(key, secret);
        return true;
    }
    const Answer answer = runOnKeychainThread(Request { Request::Kind::Write, key, secret });
    if (answer.status != Answer::Status::Done) {
        m_lastError = answer.error;
        return false;
    }
    return true;
}

std::optional<QString> SecretStore::read(const QString& key)
{
    m_lastError.clear();
    if (m_backend == Backend::Unavailable) {
        m_lastError = kUnavailable;
        return std::nullopt;
    }
    if (m_backend == Backend::Memory) {
        if (auto it = m_memory.constFind(key); it != m_memory.constEnd())
            return *it;
        return std::nullopt;
    }
    const Answer answer = runOnKeychainThread(Request { Request::Kind::Read, key, {} });
    // Not found is no error: lastError stays empty, which is how SecretBox::fromKeychain tells a
    // missing key from an unreachable keychain.
    if (answer.status == Answer::Status::NotFound)
        return std::nullopt;
    if (answer.status != Answer::Status::Done) {
        m_lastError = answer.error;
        return std::nullopt;
    }
    return answer.secret;
}

bool SecretStore::remove(const QString& key)
{
    m_lastError.clear();
    if (m_backend == Backend::Unavailable) {
        m_lastError = kUnavailable;
        return false;
    }
    if (m_backend == Backend::Memory) {
        m_memory.remove(key);
        return true;
    }
    const Answer answer = runOnKeychainThread(Request { Request::Kind::Remove, key, {} });
    // Only a Failed status counts here, so removing a key that is not there returns true.
    if (answer.status == Answer::Status::Failed) {
        m_lastError = answer.error;
        return false;
    }
    return true;
}
