/*
 * Tests two shared stores, Defaults and NotificationCenter, in one executable: main runs each test
 * class in turn with QTest::qExec and combines their statuses. Defaults is checked for values that
 * last on disk and for fallbacks on absent keys. NotificationCenter is checked for delivery order,
 * each way of removing an observer, removal during delivery, and the connection a subscription
 * puts on its context's destroyed signal, which must go when the subscription goes. Every test
 * gets a fresh TestEnvironment, dropped in cleanup.
 */
#include "TestEnvironment.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"

#include <QSettings>
#include <QtTest>

class TestDefaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // Writes four value types, syncs them, then reads the same file with a separate INI-format
    // QSettings; moving the location away and back shows the values are found again where they
    // were written.
    void valuesSurviveANewInstance()
    {
        Defaults& d = Defaults::shared();
        d.setValue("KReadGuide", true);
        d.setValue("User_AreaCode", "86");
        d.setValue("count", 42);
        // Three bytes including a zero and 0xff, so binary data must come back byte for byte.
        d.setValue("blob", QByteArray("\x00\x01\xff", 3));
        QVERIFY(d.synchronize());

        // Another process (a fresh QSettings on the same file) sees the same values.
        QSettings other(d.fileName(), QSettings::IniFormat);
        QCOMPARE(other.value("User_AreaCode").toString(), QString("86"));

        // At another directory none of the values exist; returning to path()/config finds all four
        // again.
        d.setLocation(m_env->path() + "/elsewhere");
        QVERIFY(!d.contains("KReadGuide"));
        d.setLocation(m_env->path() + "/config");
        QCOMPARE(d.boolValue("KReadGuide"), true);
        QCOMPARE(d.stringValue("User_AreaCode"), QString("86"));
        QCOMPARE(d.intValue("count"), 42);
        QCOMPARE(d.dataValue("blob"), QByteArray("\x00\x01\xff", 3));
    }

    // The second argument of each getter is used only while the key is absent; a stored false must
    // win over a fallback of true.
    void absentKeysFallBackAndRemoveForgets()
    {
        Defaults& d = Defaults::shared();
        QVERIFY(!d.contains("KNewDevicelist"));
        QCOMPARE(d.boolValue("KNewDevicelist", true), true);
        QCOMPARE(d.intValue("missing", -1), -1);
        QCOMPARE(d.stringValue("missing", "x"), QString("x"));
        d.setValue("KNewDevicelist", false);
        QCOMPARE(d.boolValue("KNewDevicelist", true), false);
        d.remove("KNewDevicelist");
        QVERIFY(!d.contains("KNewDevicelist"));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

namespace {

// A context that can tell how many connections its destroyed signal carries.
class CountedContext : public QObject
{
public:
    // QObject::receivers counts the connections on destroyed, which lets a test see one that a
    // subscription added or left behind.
    int destroyedConnections() const { return receivers(SIGNAL(destroyed(QObject*))); }
};

} // namespace

class TestNotificationCenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // Observers of one name are called in the order they subscribed, here b before a, each with
    // the posted value; the observer on another name is not called.
    void deliversInSubscriptionOrderWithObject()
    {
        NotificationCenter& nc = NotificationCenter::shared();
        QObject a, b;
        QStringList seen;
        nc.addObserver("Notifi_changeWifi", &b, [&](const QVariant& v) { seen << "b:" + v.toString(); });
        nc.addObserver("Notifi_changeWifi", &a, [&](const QVariant& v) { seen << "a:" + v.toString(); });
        nc.addObserver("other", &a, [&](const QVariant&) { seen << "other"; });
        nc.post("Notifi_changeWifi", "x");
        QCOMPARE(seen, QStringList({ "b:x", "a:x" }));
    }

    // Deleting the context unsubscribes its observer: the second post reaches nothing and the
    // count for the name is zero.
    void observerGoesAwayWithItsContext()
    {
        NotificationCenter& nc = NotificationCenter::shared();
        int calls = 0;
        auto* context = new QObject;
        nc.addObserver("changeCross", context, [&](const QVariant&) { ++calls; });
        nc.post("changeCross");
        delete context;
        nc.post("changeCross");
        QCOMPARE(calls, 1);
        QCOMPARE(nc.observerCount("changeCross"), 0);
    }

    // first runs before second and removes it mid-delivery; second must not be called even within
    // that same post.
    void handlersMayUnsubscribeOthersWhileDelivering()
    {
        NotificationCenter& nc = NotificationCenter::shared();
        QObject first, second;
        QStringList seen;
        nc.addObserver("n", &first, [&](const QVariant&) {
            seen << "first";
            nc.removeObserver(&second);
        });
        nc.addObserver("n", &second, [&](const QVariant&) { seen << "second"; });
        nc.post("n");
        QCOMPARE(seen, QStringList({ "first" }));
    }

    // removeObserver with a name drops only that name's subscription of the context; the one under
    // b keeps working.
    void removeByNameKeepsOtherNames()
    {
        NotificationCenter& nc = NotificationCenter::shared();
        QObject o;
        int a = 0, b = 0;
        nc.addObserver("a", &o, [&](const QVariant&) { ++a; });
        nc.addObserver("b", &o, [&](const QVariant&) { ++b; });
        nc.removeObserver(&o, "a");
        nc.post("a");
        nc.post("b");
        QCOMPARE(a, 0);
        QCOMPARE(b, 1);
    }

    // One row for each way to remove an observer: by the id addObserver returned, by context, by
    // context and name, or reset of the whole center.
    void removalLeavesNoConnectionOnTheContext_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::newRow("by id") << "id";
        QTest::newRow("by context") << "context";
        QTest::newRow("by context and name") << "name";
        QTest::newRow("reset") << "reset";
    }
    void removalLeavesNoConnectionOnTheContext()
    {
        QFETCH(QString, removal);
        NotificationCenter& nc = NotificationCenter::shared();
        CountedContext context;
        const int before = context.destroyedConnections();
        int calls = 0;
        // A thousand subscribe-and-remove cycles: a connection left behind by each would add up,
        // so the count must end where it started.
        for (int cycle = 0; cycle < 1000; ++cycle) {
            const auto id = nc.addObserver("Notifi_ParenetList", &context, [&](const QVariant&) { ++calls; });
            if (removal == "id")
                nc.removeObserver(id);
            else if (removal == "context")
                nc.removeObserver(&context);
            else if (removal == "name")
                nc.removeObserver(&context, "Notifi_ParenetList");
            else
                nc.reset();
        }
        QCOMPARE(context.destroyedConnections(), before);
        nc.post("Notifi_ParenetList");
        // None of the thousand removed observers may still be called.
        QCOMPARE(calls, 0);

        // The count does see the observer's connection while it is subscribed.
        const auto kept = nc.addObserver("Notifi_ParenetList", &context, [&](const QVariant&) { ++calls; });
        // Exactly one more connection per live subscription, so the earlier equality is not the
        // count simply missing them.
        QCOMPARE(context.destroyedConnections(), before + 1);
        nc.post("Notifi_ParenetList");
        QCOMPARE(calls, 1);
        nc.removeObserver(kept);
        QCOMPARE(context.destroyedConnections(), before);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// Runs both test classes under one QCoreApplication, which a single QTEST_GUILESS_MAIN cannot do.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    TestDefaults defaults;
    // qExec returns nonzero when a class had failures; OR-ing keeps the exit status nonzero if
    // either did.
    status |= QTest::qExec(&defaults, argc, argv);
    TestNotificationCenter notifications;
    status |= QTest::qExec(&notifications, argc, argv);
    return status;
}
#include "tst_defaults.moc"
