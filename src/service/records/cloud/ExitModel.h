#pragma once

#include "service/records/RecordClass.h"

// Wrapper "retLogout" of "login/logout" (the wrapper holds a "retLogout" field too): retLogout 1 =
// logged out; ifSuport 0 = this client version is no longer supported.
#define ExitModel_FIELDS(F)                                                                                            \
    F(Int32, retState, nullptr)                                                                                        \
    F(Int32, ifSuport, nullptr)                                                                                        \
    F(Int32, retLogout, nullptr)                                                                                       \
    F(Int32, loginSta, nullptr)

class ExitModel final
{
public:
    static constexpr char wrapperKey[] = "retLogout";

    VESTARO_RECORD(ExitModel, ExitModel_FIELDS)
};

#undef ExitModel_FIELDS
