/*
 * Declares the record for the reply to saving the Internet connection type; its two number members
 * carry the same names as the reply keys.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "networktype.asp?" action=set; NetworkTyperesult 1 = saved.
#define RetNetworkTypModel_FIELDS(F)                                                                                   \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, NetworkTyperesult, nullptr)

class RetNetworkTypModel final
{
public:
    static constexpr char wrapperKey[] = "retNetworkTyperesult";

    VESTARO_RECORD(RetNetworkTypModel, RetNetworkTypModel_FIELDS)
};

#undef RetNetworkTypModel_FIELDS
