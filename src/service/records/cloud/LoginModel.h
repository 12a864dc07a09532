#pragma once

#include "service/records/RecordClass.h"

// Common cloud result: wrapper "retLogin" of "login/login?", "login/sendVerificationCode" and
// "device/checkBind?", wrapper "retAdd" of "device/add". Codes are read by their integer value:
// retState 1 = handled, loginSta 1 = signed in, checkSta 0 = not bound yet, retAdd 1 = bound.
#define LoginModel_FIELDS(F)                                                                                           \
    F(Text, retState, nullptr)                                                                                         \
    F(Text, ifSuport, nullptr)                                                                                         \
    F(Text, loginSta, nullptr)                                                                                         \
    F(Text, retReason, nullptr)                                                                                        \
    F(Text, checkSta, nullptr)                                                                                         \
    F(Text, retAdd, nullptr)                                                                                           \
    F(Text, retDel, nullptr)

class LoginModel final
{
public:
    static constexpr char wrapperKey[] = "retLogin";
    static constexpr char addWrapperKey[] = "retAdd";

    VESTARO_RECORD(LoginModel, LoginModel_FIELDS)
};

#undef LoginModel_FIELDS
