/*
 * Tests the checks IcmpSocket::sendTo makes before a datagram reaches the protected send: the
 * loopback-only guard and the address format. RecordingSocket overrides send to note the
 * destination instead of reaching the kernel, so handedOn shows exactly which sends passed the
 * checks. The last test pins the byte layout socketAddress produces against sockaddr_in and reads
 * it back with hostAddress.
 */
#include "TestEnvironment.h"
#include "platform/IcmpSocket.h"

#include <QHostAddress>
#include <QtTest>

#include <cerrno>
#include <netinet/in.h>

namespace {

// Keeps what would go to the kernel instead of sending it.
class RecordingSocket final : public IcmpSocket
{
public:
    // receive reports EAGAIN with no data on every call, as no datagram is ever really sent.
    Kind kind() const override { return Kind::Datagram; }
    Transfer receive(QByteArray&) override { return { -1, EAGAIN, {} }; }
    void close() override { }

    QList<QHostAddress> handedOn;

protected:
    Transfer send(const QByteArray& datagram, const sockaddr_in& address) override
    {
        // sin_addr is in network order; ntohl turns it into the host-order number QHostAddress
        // takes.
        handedOn << QHostAddress(ntohl(address.sin_addr.s_addr));
        // Reports the whole datagram as sent with no error.
        return { datagram.size(), 0, {} };
    }
};

const QByteArray request = QByteArray::fromHex("0800f7ff00000000");

} // namespace

class TestIcmpSocket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, false }); }
    void cleanup() { m_env.reset(); }

    void guard_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loopbackOnly");
        QTest::addColumn<bool>("handedOn");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true << true;
        QTest::newRow("end of 127/8") << "127.255.255.254" << true << true;
        QTest::newRow("just past 127/8") << "128.0.0.1" << true << false;
        QTest::newRow("private") << "10.1.2.3" << true << false;
        QTest::newRow("documentation range") << "192.0.2.1" << true << false;
        QTest::newRow("any address") << "0.0.0.0" << true << false;
        QTest::newRow("guard off") << "10.1.2.3" << false << true;
    }
    void guard()
    {
        QFETCH(QString, address);
        QFETCH(bool, loopbackOnly);
        QFETCH(bool, handedOn);
        // Set for every row, so the result does not depend on the guard's default.
        m_env->setEnv("VESTARO_LOOPBACK_ONLY", loopbackOnly ? "1" : "0");

        RecordingSocket socket;
        const IcmpSocket::Transfer sent = socket.sendTo(request, IcmpSocket::socketAddress(QHostAddress(address)));
        if (handedOn) {
            QCOMPARE(socket.handedOn, QList<QHostAddress>({ QHostAddress(address) }));
            QCOMPARE(sent.bytes, request.size());
        } else {
            QVERIFY(socket.handedOn.isEmpty());
            QCOMPARE(sent.bytes, -1);
            QCOMPARE(sent.error, EACCES);
            QVERIFY2(sent.text.contains(QLatin1String("loopback-only mode")) && sent.text.contains(address),
                     qPrintable(sent.text));
        }
    }

    // Every row fails the address check: empty, cut to 8 bytes, and two IPv6 forms, one from
    // socketAddress and one a raw sockaddr_in6 for ::1.
    void unusableAddress_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << IcmpSocket::socketAddress(QHostAddress::LocalHost).left(8);
        QTest::newRow("IPv6 has none") << IcmpSocket::socketAddress(QHostAddress::LocalHostIPv6);
        sockaddr_in6 six {};
        six.sin6_family = AF_INET6;
        six.sin6_addr = in6addr_loopback;
        QTest::newRow("IPv6 sockaddr") << QByteArray(reinterpret_cast<const char*>(&six), sizeof six);
    }
    void unusableAddress()
    {
        QFETCH(QByteArray, address);
        RecordingSocket socket;
        // All of them give EAFNOSUPPORT before anything reaches send.
        QCOMPARE(socket.sendTo(request, address).error, EAFNOSUPPORT);
        QVERIFY(socket.handedOn.isEmpty());
    }

    // A sockaddr_in as the kernel reads it: family 2, port 0, the address in network order. Were both
    // conversions to swap the bytes alike, the guard would pass 127.1.2.3 while the kernel sent to 3.2.1.127.
    void socketAddressBytes()
    {
        const QByteArray bytes = IcmpSocket::socketAddress(QHostAddress(QStringLiteral("127.1.2.3")));
        QCOMPARE(bytes.size(), qsizetype(sizeof(sockaddr_in)));
        sockaddr_in native {};
        std::memcpy(&native, bytes.constData(), sizeof native);
        QCOMPARE(native.sin_family, sa_family_t(AF_INET));
        QCOMPARE(native.sin_port, in_port_t(0));
        QCOMPARE(bytes.mid(4, 4), QByteArray::fromHex("7f010203"));
        // hostAddress reads the same bytes back to the original address.
        QCOMPARE(IcmpSocket::hostAddress(bytes), QHostAddress(QStringLiteral("127.1.2.3")));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestIcmpSocket)
#include "tst_icmp_socket.moc"
