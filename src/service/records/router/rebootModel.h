/*
 * Declares the record for the reboot reply; loginState and rebootResult are Int32 members reading
 * "ALREADYLOGIN" and "Rebootresult".
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "reboot.asp?" action=reboot; rebootResult 1 = reboot started.
#define rebootModel_FIELDS(F)                                                                                          \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, rebootResult, "Rebootresult")

class rebootModel final
{
public:
    static constexpr char wrapperKey[] = "retRebootresult";

    VESTARO_RECORD(rebootModel, rebootModel_FIELDS)
};

#undef rebootModel_FIELDS
