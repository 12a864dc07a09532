/*
 * Declares the three fields of the firmware-check reply and turns them into UpdateRouterModel
 * members with VESTARO_RECORD. All three are read as Text.
 */
#pragma once

#include "service/records/RecordClass.h"

// Wrapper "updateRouterSw" of "device/updateRouterSw": VerNum 1 = newer firmware available.
#define UpdateRouterModel_FIELDS(F)                                                                                    \
    F(Text, VerNum, nullptr)                                                                                           \
    F(Text, UpdateStatus, nullptr)                                                                                     \
    F(Text, loginSta, nullptr)

class UpdateRouterModel final
{
public:
    // This is the reply's own wrapper name, not the "retLogin" that the login replies share.
    static constexpr char wrapperKey[] = "updateRouterSw";

    VESTARO_RECORD(UpdateRouterModel, UpdateRouterModel_FIELDS)
};

#undef UpdateRouterModel_FIELDS
