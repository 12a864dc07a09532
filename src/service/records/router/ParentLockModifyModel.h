#pragma once

#include "service/records/RecordClass.h"

// Reply of "accesspolicy.asp?" action=set (a changed rule, or the parental switch);
// accessPolicySetresult 1 = done.
#define ParentLockModifyModel_FIELDS(F)                                                                                \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, accessPolicySetresult, "AccessPolicySetresult")

class ParentLockModifyModel final
{
public:
    static constexpr char wrapperKey[] = "retAccessPolicySetresult";

    VESTARO_RECORD(ParentLockModifyModel, ParentLockModifyModel_FIELDS)
};

#undef ParentLockModifyModel_FIELDS
