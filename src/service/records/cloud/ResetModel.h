#pragma once

#include "service/records/RecordClass.h"

// Wrapper "retLogin" of "login/reset?" (password reset by e-mail): activeCode 0 = handled, and then
// activeSta not 0 = the mail was sent.
#define ResetModel_FIELDS(F)                                                                                           \
    F(Text, retState, nullptr)                                                                                         \
    F(Text, ifSuport, nullptr)                                                                                         \
    F(Text, activeCode, nullptr)                                                                                       \
    F(Text, activeSta, nullptr)

class ResetModel final
{
public:
    static constexpr char wrapperKey[] = "retLogin";

    VESTARO_RECORD(ResetModel, ResetModel_FIELDS)
};

#undef ResetModel_FIELDS
