/*
 * Checks EchoProbe's ICMP echo packet helpers with no network: the checksum, the default payload,
 * the request layout and the rules isValidPingResponsePacket applies to a reply. EchoPackets
 * builds the replies and optional IP headers for the validity rows. Every validity call reads from
 * onExactCopy, so a read beyond the given bytes is caught. Most rules run twice, once as a
 * datagram-socket read and once as a raw read with an IP header in front.
 */
#include "EchoPackets.h"
#include "service/net/EchoProbe.h"

#include <QtTest>

#include <memory>

namespace {

// The identifier every validity row expects; replies built with Id + 1 must be rejected.
constexpr quint16 Id = 0x1234;

// Runs check on a copy of bytes that ends exactly where its heap block ends, so that under
// AddressSanitizer a read past the datagram is caught rather than landing in QByteArray's spare room.
template<class Check> auto onExactCopy(const QByteArray& bytes, Check check)
{
    // At least one byte, so empty input still gets a real block; the view below keeps the true
    // size.
    const auto storage = std::make_unique<char[]>(size_t(qMax<qsizetype>(bytes.size(), 1)));
    std::memcpy(storage.get(), bytes.constData(), size_t(bytes.size()));
    // fromRawData does not copy, so check must finish with the bytes before storage is freed on
    // return; only its result is kept.
    return check(QByteArray::fromRawData(storage.get(), bytes.size()));
}

} // namespace

class TestEchoPackets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checksum_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected");
        // The sum of 16-bit words, carries folded back in, then complemented; for the odd row 0001
        // + f203 + f4f5 + f600 = 2dcf9, folded to dcfb, complemented to 2304.
        QTest::newRow("RFC 1071 example") << QByteArray::fromHex("0001f203f4f5f6f7") << 0x220d;
        // The last byte counts as the high half of a word.
        QTest::newRow("odd length") << QByteArray::fromHex("0001f203f4f5f6") << 0x2304;
        // 01 is the word 0100, whose complement is feff.
        QTest::newRow("one byte") << QByteArray::fromHex("01") << 0xfeff;
        QTest::newRow("all zero") << QByteArray(4, '\0') << 0xffff;
        // No words sum to zero and its complement is ffff, the same as four zero bytes.
        QTest::newRow("empty") << QByteArray() << 0xffff;
        // ffff + ffff + 0001 = 1ffff; folding once gives 10000, which needs a second fold.
        QTest::newRow("carry from the first fold") << QByteArray::fromHex("ffffffff0001") << 0xfffe;
    }
    void checksum()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        QCOMPARE(EchoProbe::checksum(bytes), quint16(expected));
    }

    // The number counts down from 99 by the sequence number modulo 100, right-aligned in 56 bytes:
    // 7 gives 92, 99 gives 0 with one more space, 65535 leaves 35 and gives 64.
    void defaultPayload_data()
    {
        QTest::addColumn<int>("sequenceNumber");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray words(" bottles of beer on the wall");
        QTest::newRow("0") << 0 << QByteArray(26, ' ') + "99" + words;
        QTest::newRow("7") << 7 << QByteArray(26, ' ') + "92" + words;
        QTest::newRow("99") << 99 << QByteArray(27, ' ') + "0" + words;
        QTest::newRow("100 starts again") << 100 << QByteArray(26, ' ') + "99" + words;
        QTest::newRow("65535") << 65535 << QByteArray(26, ' ') + "64" + words;
    }
    void defaultPayload()
    {
        QFETCH(int, sequenceNumber);
        QFETCH(QByteArray, expected);
        // 26 spaces + 2 digits + 28 bytes of text = 56, which with the 8-byte header makes a
        // 64-byte request.
        QCOMPARE(expected.size(), 56);
        QCOMPARE(EchoProbe::defaultPayload(quint16(sequenceNumber)), expected);
    }

    // Covers the default payload, an odd length whose last byte makes a half word, and no payload
    // at all.
    void request_data()
    {
        QTest::addColumn<int>("identifier");
        QTest::addColumn<int>("sequenceNumber");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("default payload") << 0xbeef << 0x0102 << EchoProbe::defaultPayload(0x0102);
        QTest::newRow("odd payload") << 0x0001 << 0xff00 << QByteArray("abc");
        QTest::newRow("no payload") << 0xffff << 0 << QByteArray();
    }
    void request()
    {
        QFETCH(int, identifier);
        QFETCH(int, sequenceNumber);
        QFETCH(QByteArray, payload);
        const QByteArray packet = EchoProbe::buildRequest(quint16(identifier), quint16(sequenceNumber), payload);
        // 8-byte header, then the payload unchanged.
        QCOMPARE(packet.size(), 8 + payload.size());
        QCOMPARE(packet.left(2), QByteArray::fromHex("0800")); // echo request, code 0
        QCOMPARE(quint8(packet[4]), quint8(identifier >> 8)); // big-endian
        QCOMPARE(quint8(packet[5]), quint8(identifier));
        QCOMPARE(quint8(packet[6]), quint8(sequenceNumber >> 8));
        QCOMPARE(quint8(packet[7]), quint8(sequenceNumber));
        QCOMPARE(packet.mid(8), payload);
        // A message carrying its own checksum sums to zero.
        QCOMPARE(EchoProbe::checksum(packet), quint16(0));
    }
    // 8-byte header plus the 56-byte default payload, the size the kernel test expects on the
    // wire.
    void defaultRequestIs64Bytes()
    {
        QCOMPARE(EchoProbe::buildRequest(Id, 5, EchoProbe::defaultPayload(5)).size(), 64);
    }

    // Every rule once, in both read forms: the next column is the sequence the probe would send
    // next, and a reply is accepted only for a sequence below it, 3 with next 4; equal, above, or
    // across a wrap to 0 is refused.
    void validity_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("hasIpHeader");
        QTest::addColumn<int>("nextSequenceNumber");
        QTest::addColumn<bool>("valid");

        const QByteArray payload = EchoProbe::defaultPayload(3);
        const QByteArray good = EchoPackets::echoReply(Id, 3, payload);
        const auto raw = [](const QByteArray& message) { return EchoPackets::withIpHeader(message); };

        for (const bool header : { false, true }) {
            const auto form = [&](const QByteArray& message) { return header ? raw(message) : message; };
            const char* prefix = header ? "raw: " : "datagram: ";
            const auto row
                = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(prefix + QString(name))); };

            row("valid") << form(good) << header << 4 << true;
            QByteArray flipped = good;
            // Byte 20 lies in the payload, so the sum no longer matches the stored checksum.
            flipped[20] = char(flipped[20] ^ 0x01);
            row("bad checksum") << form(flipped) << header << 4 << false;
            row("type 8 (a request)") << form(EchoPackets::echoReply(Id, 3, payload, 8)) << header << 4 << false;
            row("code 1") << form(EchoPackets::echoReply(Id, 3, payload, 0, 1)) << header << 4 << false;
            row("other identifier") << form(EchoPackets::echoReply(Id + 1, 3, payload)) << header << 4 << false;
            row("sequence = next") << form(good) << header << 3 << false;
            row("sequence > next") << form(good) << header << 2 << false;
            // 65535 sent and the counter wrapped to 0: still refused, as is sequence 0 with next
            // 0.
            row("next wrapped to 0") << form(EchoPackets::echoReply(Id, 65535, payload)) << header << 0 << false;
            row("sequence 0, next 0") << form(EchoPackets::echoReply(Id, 0, payload)) << header << 0 << false;
            row("bare reply without payload") << form(EchoPackets::echoReply(Id, 3, {})) << header << 4 << true;
        }

        // Shorter than the 8-byte ICMP header.
        QTest::newRow("datagram: 7 bytes") << good.left(7) << false << 4 << false;
        // A datagram-socket read has no header in front: taking the first 20 bytes off would be wrong.
        QTest::newRow("datagram: read as raw") << good << true << 4 << false;

        const QByteArray bare = EchoPackets::echoReply(Id, 3, {}); // 8 bytes
        // One byte short of the 20-byte header plus the 8-byte message.
        QTest::newRow("raw: 27 bytes") << raw(bare).left(27) << true << 4 << false;
        // The first byte holds the version in its high half and the header length in words in its
        // low half; 6 in the high half is not IPv4.
        QTest::newRow("raw: version 6") << raw(bare).replace(0, 1, "\x65") << true << 4 << false;
        // Byte 9 is the protocol; ICMP is 1, so 6 is refused.
        QTest::newRow("raw: protocol 6") << raw(bare).replace(9, 1, "\x06") << true << 4 << false;
        // A longer header is allowed as long as the message follows it.
        QTest::newRow("raw: IP options before the message") << EchoPackets::withIpHeader(bare, 6) << true << 4 << true;
        // 28 bytes in all: a 28-byte header leaves nothing, a 60-byte one points past the end.
        QTest::newRow("raw: header ends at the end") << raw(bare).replace(0, 1, "\x47") << true << 4 << false;
        QTest::newRow("raw: header length past the end") << raw(bare).replace(0, 1, "\x4f") << true << 4 << false;
    }
    void validity()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, hasIpHeader);
        QFETCH(int, nextSequenceNumber);
        QFETCH(bool, valid);
        // The check reads from an exact-size copy, so an overread is a fault rather than a silent
        // pass.
        const bool answer = onExactCopy(datagram, [&](const QByteArray& exact) {
            return EchoProbe::isValidPingResponsePacket(exact, hasIpHeader, Id, quint16(nextSequenceNumber));
        });
        QCOMPARE(answer, valid);
    }

    // Cut anywhere, a reply is no reply, and nothing past the cut is read.
    void everyTruncationIsInvalid()
    {
        // A 64-byte reply, 84 with the header; the whole form must pass first, so the loop tests
        // cutting rather than a reply that was bad anyway.
        const QByteArray message = EchoPackets::echoReply(Id, 0, EchoProbe::defaultPayload(0));
        for (const bool header : { false, true }) {
            const QByteArray whole = header ? EchoPackets::withIpHeader(message) : message;
            QVERIFY(onExactCopy(whole, [&](const QByteArray& exact) {
                return EchoProbe::isValidPingResponsePacket(exact, header, Id, 1);
            }));
            // Every prefix from 0 bytes up to one byte short, each on its own exact copy.
            for (qsizetype length = 0; length < whole.size(); ++length) {
                const bool valid = onExactCopy(whole.left(length), [&](const QByteArray& exact) {
                    return EchoProbe::isValidPingResponsePacket(exact, header, Id, 1);
                });
                QVERIFY2(!valid, qPrintable(QStringLiteral("%1 bytes, header %2").arg(length).arg(header)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestEchoPackets)
#include "tst_echo_packets.moc"
