#pragma once

#include "EchoProbeError.h"

#include <QByteArray>

class EchoProbe;

// Told what an EchoProbe does. Every operation is optional and does nothing unless overridden; the
// probe holds its delegate without ownership.
class EchoProbeDelegate
{
public:
    virtual ~EchoProbeDelegate() = default;

    // The socket is open and read; address holds the bytes of the IPv4 sockaddr_in pinged.
    virtual void echoProbeDidStartWithAddress(EchoProbe* probe, const QByteArray& address);
    // Resolution, opening the socket or a read failed; the probe has already stopped.
    virtual void echoProbeDidFailWithError(EchoProbe* probe, const EchoProbeError& error);
    // A request went out whole.
    virtual void echoProbeDidSendPacket(EchoProbe* probe, const QByteArray& packet);
    // A send failed or was short; the probe keeps running.
    virtual void echoProbeDidFailToSendPacket(EchoProbe* probe, const QByteArray& packet, const EchoProbeError& error);
    // A datagram passed the validity test; it is passed as read (with the IPv4 header on a raw socket).
    virtual void echoProbeDidReceivePingResponsePacket(EchoProbe* probe, const QByteArray& packet);
    // A datagram failed the validity test.
    virtual void echoProbeDidReceiveUnexpectedPacket(EchoProbe* probe, const QByteArray& packet);

    // Whether this delegate takes replies. Only then does a valid reply post "Notifi_delay" first;
    // a delegate that leaves echoProbeDidReceivePingResponsePacket alone keeps answering false.
    virtual bool handlesPingResponses() const { return false; }
};

inline void EchoProbeDelegate::echoProbeDidStartWithAddress(EchoProbe*, const QByteArray&) { }
inline void EchoProbeDelegate::echoProbeDidFailWithError(EchoProbe*, const EchoProbeError&) { }
inline void EchoProbeDelegate::echoProbeDidSendPacket(EchoProbe*, const QByteArray&) { }
inline void EchoProbeDelegate::echoProbeDidFailToSendPacket(EchoProbe*, const QByteArray&, const EchoProbeError&) { }
inline void EchoProbeDelegate::echoProbeDidReceivePingResponsePacket(EchoProbe*, const QByteArray&) { }
inline void EchoProbeDelegate::echoProbeDidReceiveUnexpectedPacket(EchoProbe*, const QByteArray&) { }
