/*
 * Declares the record for the reply to saving the repeater settings; both members are Int32 and
 * carry the same names as the reply keys.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "wandhcpsetup.asp?" action=set (repeater); WanDhcpresult 1 = saved.
#define WirelessWanDhcpModel_FIELDS(F)                                                                                 \
    F(Int32, ALREADYLOGIN, nullptr)                                                                                    \
    F(Int32, WanDhcpresult, nullptr)

class WirelessWanDhcpModel final
{
public:
    static constexpr char wrapperKey[] = "retWanDhcpresult";

    VESTARO_RECORD(WirelessWanDhcpModel, WirelessWanDhcpModel_FIELDS)
};

#undef WirelessWanDhcpModel_FIELDS
