#pragma once

#include "service/net/QueryParams.h"

#include <QString>
#include <QStringList>

// The check of the Internet connection form, without widgets, shared by the Internet settings screen
// and the setup wizard's first step. It takes the connection type and the form rows' texts and gives
// the WAN check code: "1" for a form that may be sent, else the negative code of the first failed
// test. Only "1" comes with the request's pairs; a refused form gives none.
//
// Rows are the form's, in display order: row 0 is the type picker (never read), then
//   PPPoE    1 account, 2 password
//   static   1 IP address, 2 mask, 3 gateway, 4 preferred DNS, 5 alternate DNS
// A missing row reads as empty. Texts are compared exactly as typed, nothing trimmed.
//
//   code   test (in this order; PPPoE)                   code   test (static)
//   -1     account empty                                 -3 -30 -31   IP: empty, not a dotted quad, first/last octet
//   -10    account of 33 or more UTF-8 bytes             -4 -40       mask: empty, not a dotted quad
//   -11    account with a refused character              -41          mask begins 0/127/224 or ends 255
//   -2     password empty                                -42          mask not contiguous from a first 255
//   -20    password of 33 or more characters             -5 -50 -51   gateway: empty, not a dotted quad, octets
//   -21    password with a refused character             -52          gateway equal to the IP address
//                                                        -53          gateway outside the IP's first three octets
//                                                        -6 -60 -61   preferred DNS as the IP address
//                                                        (alternate DNS empty: "1" without "WanDns2")
//                                                        -70 -71      alternate DNS as the IP address
//                                                        -72          preferred equal to alternate
//                                                        -73          preferred equal to the IP (Settings only)
//
// "First/last octet" is a hit of StaticTool::validateIPFirst or validateIPLast. The wizard variant has
// no "-73" and words some messages its own way; each variant's messages live in message().
class WanFormCheck final
{
public:
    enum class Variant { Settings, Wizard };
    // The form's connection types, as the screens number them.
    enum Type { Dhcp = 0, Pppoe = 1, Static = 2 };

    static inline const QString Valid = QStringLiteral("1");

    struct Result
    {
        QString code;
        // The save request's pairs, in the order the router expects; empty unless code is Valid.
        QueryParams param;
    };

    explicit WanFormCheck(Variant variant = Variant::Settings)
        : m_variant(variant)
    { }

    Variant variant() const { return m_variant; }

    // The check of the form of that type (any other type counts as DHCP).
    Result check(int type, const QStringList& rows) const;
    Result pppoe(const QStringList& rows) const;
    Result staticAddress(const QStringList& rows) const;

    // The message the variant shows for a code; a null QString for Valid and for unknown codes.
    QString message(const QString& code) const;

private:
    Variant m_variant;
};
