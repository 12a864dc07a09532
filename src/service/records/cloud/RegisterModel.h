#pragma once

#include "service/records/RecordClass.h"

// Wrapper "retLogin" of "login/registerByPhoneNb", "login/bindPhoneNb" and "login/resetPhonePsw".
// retReason 0 = success; activeCode of a reset by phone: 0 success, 1 number not registered, 2 wrong
// code, 3 code expired.
#define RegisterModel_FIELDS(F)                                                                                        \
    F(Text, retState, nullptr)                                                                                         \
    F(Text, retReason, nullptr)                                                                                        \
    F(Text, ifSuport, nullptr)                                                                                         \
    F(Text, activeSta, nullptr)                                                                                        \
    F(Text, activeCode, nullptr)

class RegisterModel final
{
public:
    static constexpr char wrapperKey[] = "retLogin";

    VESTARO_RECORD(RegisterModel, RegisterModel_FIELDS)
};

#undef RegisterModel_FIELDS
