#pragma once

#include "service/records/RecordClass.h"

// Reply of "RouterPasswordCheck.asp?" action=get (one-key check): admin password strength 1 weak,
// 2 medium, 3 strong; RouterPasswordTime is the last change in milliseconds since 1970 (read it with
// longLongValue()), absent or 0 = never changed.
#define RouterPasswordCheckModel_FIELDS(F)                                                                             \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, RouterSecurity, nullptr)                                                                                 \
    F(Number, RouterPasswordTime, nullptr)

class RouterPasswordCheckModel final
{
public:
    static constexpr char wrapperKey[] = "retRouterPasswordCheckinfo";

    VESTARO_RECORD(RouterPasswordCheckModel, RouterPasswordCheckModel_FIELDS)
};

#undef RouterPasswordCheckModel_FIELDS
