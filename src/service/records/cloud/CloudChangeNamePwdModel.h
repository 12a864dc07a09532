/*
 * Lists the two fields inside the "retLogin" wrapper of the profile-change reply and expands them
 * into CloudChangeNamePwdModel through VESTARO_RECORD. Both are read as Number, not as Int32 or
 * Text.
 */
#pragma once

#include "service/records/RecordClass.h"

// Wrapper "retLogin" of "login/modifyAccountDetails?"; status 0 = profile updated.
#define CloudChangeNamePwdModel_FIELDS(F)                                                                              \
    F(Number, retState, nullptr)                                                                                       \
    F(Number, status, nullptr)

class CloudChangeNamePwdModel final
{
public:
    static constexpr char wrapperKey[] = "retLogin";

    VESTARO_RECORD(CloudChangeNamePwdModel, CloudChangeNamePwdModel_FIELDS)
};

#undef CloudChangeNamePwdModel_FIELDS
