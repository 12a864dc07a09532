/*
 * Declares the reply to saving a device's settings, such as its download limit, read from the
 * "retMACConfigresult" wrapper. It has three Number members, and ErrorCode sits beside the result
 * code.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "MACConfig.asp?" action=set; MACConfigresult 1 = the device's settings saved.
#define MacConfigDownMaxModel_FIELDS(F)                                                                                \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, MACConfigresult, nullptr)                                                                                \
    F(Number, ErrorCode, nullptr)

class MacConfigDownMaxModel final
{
public:
    static constexpr char wrapperKey[] = "retMACConfigresult";

    VESTARO_RECORD(MacConfigDownMaxModel, MacConfigDownMaxModel_FIELDS)
};

#undef MacConfigDownMaxModel_FIELDS
