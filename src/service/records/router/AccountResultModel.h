/*
 * Declares the result of changing the router's admin password, read from the
 * "retRouteAdminSetupresult" wrapper and expanded into AccountResultModel by VESTARO_RECORD. Each
 * entry pairs a camel-case member with the router's upper-case key, for example loginState with
 * "ALREADYLOGIN". All three fields are read as Int32.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "routeradminsetup.asp?" action=set; routeAdminSetupresult 1 = password changed,
// errorCode 4011 = wrong old password.
#define AccountResultModel_FIELDS(F)                                                                                   \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, routeAdminSetupresult, "RouteAdminSetupresult")                                                           \
    F(Int32, errorCode, "ErrorCode")

class AccountResultModel final
{
public:
    static constexpr char wrapperKey[] = "retRouteAdminSetupresult";

    VESTARO_RECORD(AccountResultModel, AccountResultModel_FIELDS)
};

#undef AccountResultModel_FIELDS
