/*
 * Declares the record for the reply to saving the guest network; both number members read
 * capitalised reply keys, such as guestNetworkresult from "GuestNetworkresult".
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "GuestNetwork.asp?" action=set; guestNetworkresult 1 = saved.
#define VisitorResultModel_FIELDS(F)                                                                                   \
    F(Number, alreadyLogin, "ALREADYLOGIN")                                                                            \
    F(Number, guestNetworkresult, "GuestNetworkresult")

class VisitorResultModel final
{
public:
    static constexpr char wrapperKey[] = "retGuestNetworkresult";

    VESTARO_RECORD(VisitorResultModel, VisitorResultModel_FIELDS)
};

#undef VisitorResultModel_FIELDS
