/*
 * Declares the record for the reply to deleting a parental-control rule; both members carry their
 * own names but read the capitalised reply keys written beside them, as an Int32 each.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "accesspolicy.asp?" action=del; accessPolicyDelresult 1 = done.
#define ParentLockDelModel_FIELDS(F)                                                                                   \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, accessPolicyDelresult, "AccessPolicyDelresult")

class ParentLockDelModel final
{
public:
    static constexpr char wrapperKey[] = "retAccessPolicyDelresult";

    VESTARO_RECORD(ParentLockDelModel, ParentLockDelModel_FIELDS)
};

#undef ParentLockDelModel_FIELDS
