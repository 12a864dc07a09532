/*
 * Declares the record for the reply to deleting an energy-saving rule; both members are numbers
 * named exactly as the reply keys, since their table entries give nullptr.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "powersave.asp?" action=del; PowerSaveDelresult 1 = done.
#define PowerSaveDelResultModel_FIELDS(F)                                                                              \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, PowerSaveDelresult, nullptr)

class PowerSaveDelResultModel final
{
public:
    static constexpr char wrapperKey[] = "retPowerSaveDelresult";

    VESTARO_RECORD(PowerSaveDelResultModel, PowerSaveDelResultModel_FIELDS)
};

#undef PowerSaveDelResultModel_FIELDS
