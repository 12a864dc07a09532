/*
 * Declares the counts reply read from the "retMacConfigNumInfo" wrapper: the number of blacklisted
 * devices and the number of renamed devices, both read as Number along with ALREADYLOGIN.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "MacConfigNum.asp?" action=get: counts of blacklisted and renamed devices.
#define MacConfigNumInfoModel_FIELDS(F)                                                                                \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, BlockUserNum, nullptr)                                                                                   \
    F(Number, DeviceRenameNum, nullptr)

class MacConfigNumInfoModel final
{
public:
    static constexpr char wrapperKey[] = "retMacConfigNumInfo";

    VESTARO_RECORD(MacConfigNumInfoModel, MacConfigNumInfoModel_FIELDS)
};

#undef MacConfigNumInfoModel_FIELDS
