/*
 * Declares the record for the reply to saving wireless channels; both members are Int32 and carry
 * the same names as the reply keys.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "wirelesschannelsetup.asp?" action=set; WlessChresult 1 = saved.
#define SetChannelModel_FIELDS(F)                                                                                      \
    F(Int32, ALREADYLOGIN, nullptr)                                                                                    \
    F(Int32, WlessChresult, nullptr)

class SetChannelModel final
{
public:
    static constexpr char wrapperKey[] = "retWlessChresult";

    VESTARO_RECORD(SetChannelModel, SetChannelModel_FIELDS)
};

#undef SetChannelModel_FIELDS
