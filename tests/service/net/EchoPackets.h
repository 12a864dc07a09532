#pragma once

#include "service/net/EchoProbe.h"

#include <QByteArray>
#include <QtEndian>

// ICMP datagrams as the kernel hands them over, for the echo probe tests.
namespace EchoPackets {

// An echo message (a reply unless told otherwise) with a correct checksum.
inline QByteArray echoReply(quint16 identifier, quint16 sequenceNumber, const QByteArray& payload, quint8 type = 0,
                            quint8 code = 0)
{
    QByteArray message = EchoProbe::buildRequest(identifier, sequenceNumber, payload);
    message[0] = char(type);
    message[1] = char(code);
    message[2] = 0;
    message[3] = 0;
    qToBigEndian(EchoProbe::checksum(message), message.data() + 2);
    return message;
}

// message behind an IPv4 header of words × 4 bytes (options as no-ops), 127.0.0.1 to 127.0.0.1: a
// raw-socket read.
inline QByteArray withIpHeader(const QByteArray& message, int words = 5)
{
    QByteArray header(words * 4, char(1));
    header.replace(0, 20, QByteArray(20, '\0'));
    header[0] = char(0x40 | words);
    qToBigEndian(quint16(header.size() + message.size()), header.data() + 2);
    header[8] = char(64); // time to live
    header[9] = char(1); // ICMP
    header.replace(12, 4, QByteArray::fromHex("7f000001"));
    header.replace(16, 4, QByteArray::fromHex("7f000001"));
    return header + message;
}

// The ICMP message of a read.
inline QByteArray icmpMessage(const QByteArray& datagram, bool hasIpHeader)
{
    return hasIpHeader ? datagram.mid(4 * (uchar(datagram.at(0)) & 0x0F)) : datagram;
}

inline int type(const QByteArray& message)
{
    return uchar(message.at(0));
}
inline int identifier(const QByteArray& message)
{
    return qFromBigEndian<quint16>(message.constData() + 4);
}
inline int sequenceNumber(const QByteArray& message)
{
    return qFromBigEndian<quint16>(message.constData() + 6);
}

} // namespace EchoPackets
