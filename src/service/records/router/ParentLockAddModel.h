/*
 * Declares the record for the reply to adding a parental-control rule; both members carry their
 * own names but read the capitalised reply keys written beside them, as an Int32 each.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "accesspolicy.asp?" action=add; accessPolicyAddresult 1 = done.
#define ParentLockAddModel_FIELDS(F)                                                                                   \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, accessPolicyAddresult, "AccessPolicyAddresult")

class ParentLockAddModel final
{
public:
    static constexpr char wrapperKey[] = "retAccessPolicyAddresult";

    VESTARO_RECORD(ParentLockAddModel, ParentLockAddModel_FIELDS)
};

#undef ParentLockAddModel_FIELDS
