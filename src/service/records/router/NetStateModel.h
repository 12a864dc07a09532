#pragma once

#include "service/records/RecordClass.h"

// Reply of "InternetCheck.asp?" action=get (one-key check): PingQQ 1 = a public host answers;
// NetworkType 0 DHCP, 1 PPPoE, 2 static; WanIp 1 = the Internet port has an address; PingWan 1 = the
// gateway answers; ErrorCode the PPPoE dial error; DNS 0 = none, 2 = custom servers.
#define NetStateModel_FIELDS(F)                                                                                        \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, PingQQ, nullptr)                                                                                         \
    F(Number, NetworkType, nullptr)                                                                                    \
    F(Number, WanIp, nullptr)                                                                                          \
    F(Number, PingWan, nullptr)                                                                                        \
    F(Number, ErrorCode, nullptr)                                                                                      \
    F(Number, DNS, nullptr)

class NetStateModel final
{
public:
    static constexpr char wrapperKey[] = "retInternetCheckinfo";

    VESTARO_RECORD(NetStateModel, NetStateModel_FIELDS)
};

#undef NetStateModel_FIELDS
