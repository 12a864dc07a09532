/*
 * Declares one record shared by the add and set replies of the energy-saving rules, so a caller
 * reads whichever result member the action fills. The two wrapper keys tell where each reply keeps
 * its fields.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "powersave.asp?" action=add (result PowerSaveAddresult) and action=set (result
// PowerSaveSetresult); the other result stays absent. 1 = done.
#define PowerSaveAddResultModel_FIELDS(F)                                                                              \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, PowerSaveAddresult, nullptr)                                                                             \
    F(Number, PowerSaveSetresult, nullptr)

class PowerSaveAddResultModel final
{
public:
    static constexpr char wrapperKey[] = "retPowerSaveAddresult";
    // Wrapper of the set reply; the add reply sits under wrapperKey.
    static constexpr char setWrapperKey[] = "retPowerSaveSetresult";

    VESTARO_RECORD(PowerSaveAddResultModel, PowerSaveAddResultModel_FIELDS)
};

#undef PowerSaveAddResultModel_FIELDS
