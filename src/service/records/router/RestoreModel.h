/*
 * Declares the record for the factory reset reply; loginState and restoreResult are Int32 members
 * reading the capitalised keys "ALREADYLOGIN" and "Restoreresult".
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "loaddefault.asp?" action=loaddefault; restoreResult 1 = factory reset started.
#define RestoreModel_FIELDS(F)                                                                                         \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, restoreResult, "Restoreresult")

class RestoreModel final
{
public:
    static constexpr char wrapperKey[] = "retRestoreresult";

    VESTARO_RECORD(RestoreModel, RestoreModel_FIELDS)
};

#undef RestoreModel_FIELDS
