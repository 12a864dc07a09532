#pragma once

#include "service/records/RecordClass.h"

// Wrapper "retLogin" of "login/checkPhoneStatus?": phoneStatus 0 not registered, 1 registered,
// 2 invalid number, 3 server error.
#define CheckPhoneNumberModel_FIELDS(F)                                                                                \
    F(Int32, retState, nullptr)                                                                                        \
    F(Int32, phoneStatus, nullptr)

class CheckPhoneNumberModel final
{
public:
    static constexpr char wrapperKey[] = "retLogin";

    VESTARO_RECORD(CheckPhoneNumberModel, CheckPhoneNumberModel_FIELDS)
};

#undef CheckPhoneNumberModel_FIELDS
