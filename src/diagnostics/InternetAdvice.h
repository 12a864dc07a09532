#pragma once

#include <QString>

class NetStateModel;

// The advice the one-key check shows when the router cannot reach the Internet, picked from the
// router's own diagnosis. Every field is read as an integer, a missing one as 0:
//
//   NetworkType      WanIp  PingWan  DNS / ErrorCode         advice
//   0 (DHCP)         0      any      any                     the DHCP server upstream may be off
//   0 or 1           1      1        DNS 0                   no DNS server
//   0 or 1           1      1        DNS 2                   a custom DNS server may be the cause
//   1 (PPPoE)        0      any      ErrorCode 0             no answer to the dial-up
//                                    ErrorCode 1             dialling, please wait
//                                    ErrorCode 646–649       the broadband account cannot be used
//                                    ErrorCode 678           the provider's server or a loose cable
//                                    ErrorCode 691           wrong account password, or expired
//                                    ErrorCode 709           password problem, ask the provider
//   2 (static)       any    any      any                     check the static address settings
//   anything else                                            defaultAdvice()
class InternetAdvice final
{
public:
    static QString adviceFor(const NetStateModel& state);
    // Restart the provider's device; else clone a working router's MAC. Two lines.
    static QString defaultAdvice();
};
