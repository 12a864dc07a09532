#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using Answer = SecretStore::Answer;
using Request = SecretStore::Request;

// A keychain in this process, answering on the keychain thread as the test tells it.
struct FakeKeychain
{
    enum class Mode {
        AtOnce,
        Later, // after a short while of the keychain thread's own loop
        Gated, // once the test opens the gate
        Unfinished, // never: the keychain thread's loop ends first
    };
    Mode mode = Mode::AtOnce;
    // Runs on the keychain thread while the caller waits.
    std::function<void()> whileWaiting;
    std::atomic<int> jobs { 0 };

    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    QHash<QString, QString> secrets;

    void openGate()
    {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }

    Answer apply(const Request& request)
    {
        std::lock_guard lock(mutex);
        Answer answer;
        answer.status = Answer::Status::Done;
        if (request.kind == Request::Kind::Write)
            secrets.insert(request.key, request.secret);
        else if (!secrets.contains(request.key))
            answer.status = Answer::Status::NotFound;
        else if (request.kind == Request::Kind::Read)
            answer.secret = secrets.value(request.key);
        else
            secrets.remove(request.key);
        return answer;
    }

    static SecretStore::KeychainJob job(std::shared_ptr<FakeKeychain> fake)
    {
        return [fake](const Request& request, std::function<void(const Answer&)> done) {
            ++fake->jobs;
            if (fake->whileWaiting)
                fake->whileWaiting();
            if (fake->mode == Mode::Unfinished) {
                QTimer::singleShot(0, [] { QThread::currentThread()->quit(); });
                return;
            }
            const Answer answer = fake->apply(request);
            if (fake->mode == Mode::Gated) {
                std::unique_lock lock(fake->mutex);
                fake->opened.wait_for(lock, std::chrono::seconds(10), [&] { return fake->open; });
            }
            if (fake->mode == Mode::Later)
                QTimer::singleShot(20, [done, answer] { done(answer); });
            else
                done(answer);
        };
    }
};

// QCoreApplication::exit() outside any loop leaves the request standing for the next loop; running
// the application's loop once takes it back.
void withdrawExitRequest()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

Q_DECLARE_METATYPE(FakeKeychain::Mode)

// The keychain is reached from a thread of its own; the caller waits without running anything of the
// app, for a bounded time.
class TestSecretStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, false });
        m_fake = std::make_shared<FakeKeychain>();
        SecretStore::shared().useBackend(SecretStore::Backend::System);
        SecretStore::shared().setKeychainJob(FakeKeychain::job(m_fake));
    }
    void cleanup()
    {
        m_fake->openGate(); // lets a keychain thread still waiting finish
        m_env.reset();
        m_fake.reset();
    }

    void callsRunOnTheKeychainThread()
    {
        SecretStore& store = SecretStore::shared();
        auto threads = std::make_shared<QList<QThread*>>();
        m_fake->whileWaiting = [threads] { threads->append(QThread::currentThread()); };
        QVERIFY(store.write("userPwd", "Cloud-Pass-1"));
        QCOMPARE(m_fake->secrets.value("userPwd"), QString("Cloud-Pass-1"));
        QCOMPARE(store.read("userPwd"), std::optional<QString>("Cloud-Pass-1"));
        QVERIFY(store.remove("userPwd"));
        QCOMPARE(store.read("userPwd"), std::nullopt);
        QVERIFY(store.lastError().isEmpty()); // none is not a failure
        QVERIFY(store.remove("userPwd"));
        QCOMPARE(threads->size(), 5);
        QVERIFY(!threads->contains(QThread::currentThread()));
    }

    void theWaitRunsNothingOfTheApp()
    {
        SecretStore& store = SecretStore::shared();
        m_fake->mode = FakeKeychain::Mode::Later;
        m_fake->secrets.insert("userPwd", "Cloud-Pass-1");
        QObject app;
        auto ran = std::make_shared<QStringList>();
        // A timer due during the wait, and a reply arriving during it: both wait for the caller.
        Scheduler::shared().after(0, &app, [ran] { ran->append("timer"); });
        m_fake->whileWaiting = [ran, &app] {
            QMetaObject::invokeMethod(
                &app, [ran] { ran->append("reply"); }, Qt::QueuedConnection);
        };
        QCOMPARE(store.read("userPwd"), std::optional<QString>("Cloud-Pass-1"));
        QVERIFY(store.write("userPwd", "Cloud-Pass-2"));
        QVERIFY2(ran->isEmpty(), qPrintable(ran->join(',')));
        // Nothing is lost: they run once the caller is back in the loop.
        QTRY_COMPARE(ran->size(), 3);
        QCOMPARE(ran->count("reply"), 2);
    }

    void aKeychainThatDoesNotAnswerInTimeCountsAsUnavailable()
    {
        SecretStore& store = SecretStore::shared();
        store.setKeychainJob(FakeKeychain::job(m_fake), 100);
        m_fake->mode = FakeKeychain::Mode::Gated;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("SecretStore: the keychain did not answer within 100 ms"));
        QTest::failOnWarning(QRegularExpression("SecretStore"));
        QVERIFY(!store.write("userPwd", "Cloud-Pass-1"));
        QVERIFY(!store.lastError().isEmpty());
        // Until that job ends, calls fail at once: no second job, no second wait, no second log line.
        QCOMPARE(store.read("userPwd"), std::nullopt);
        QVERIFY(!store.lastError().isEmpty());
        QCOMPARE(m_fake->jobs.load(), 1);

        m_fake->openGate();
        QTRY_COMPARE(store.read("userPwd"), std::optional<QString>("Cloud-Pass-1"));
        QVERIFY(store.lastError().isEmpty());
    }

    void exitAskedForDuringTheWait_data()
    {
        QTest::addColumn<FakeKeychain::Mode>("mode");
        QTest::addColumn<bool>("answered");
        QTest::newRow("the keychain answers") << FakeKeychain::Mode::Later << true;
        QTest::newRow("the keychain thread's loop ends first") << FakeKeychain::Mode::Unfinished << false;
        QTest::newRow("no answer in time") << FakeKeychain::Mode::Gated << false;
    }
    void exitAskedForDuringTheWait()
    {
        QFETCH(FakeKeychain::Mode, mode);
        QFETCH(bool, answered);
        SecretStore& store = SecretStore::shared();
        store.setKeychainJob(FakeKeychain::job(m_fake), 200);
        m_fake->mode = mode;
        m_fake->secrets.insert("userPwd", "Cloud-Pass-1");
        if (mode == FakeKeychain::Mode::Gated)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("did not answer within"));

        // Told to quit while a call waits (a handler deciding to quit, say): the wait is not cut short
        // into a made-up answer.
        QCoreApplication::exit(0);
        const bool wrote = store.write("routerPwd", "Admin-Pass-1");
        const std::optional<QString> read = store.read("userPwd");
        withdrawExitRequest();

        QCOMPARE(wrote, answered);
        QCOMPARE(read, answered ? std::optional<QString>("Cloud-Pass-1") : std::nullopt);
        QCOMPARE(store.lastError().isEmpty(), answered);
    }

    void memoryAndUnavailableStayInProcess()
    {
        SecretStore& store = SecretStore::shared();
        store.useBackend(SecretStore::Backend::Memory);
        QVERIFY(store.write("userPwd", "Cloud-Pass-1"));
        QCOMPARE(store.read("userPwd"), std::optional<QString>("Cloud-Pass-1"));
        store.useBackend(SecretStore::Backend::Unavailable);
        QVERIFY(!store.write("userPwd", "Cloud-Pass-1"));
        QCOMPARE(store.read("userPwd"), std::nullopt);
        QVERIFY(!store.lastError().isEmpty());
        QCOMPARE(m_fake->jobs.load(), 0);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::shared_ptr<FakeKeychain> m_fake;
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secret_store.moc"
