/*
 * Declares the record for the reply to saving wireless settings; loginState and wlansetResult are
 * Int32 members reading "ALREADYLOGIN" and "Wlansetresult".
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "wirelesssetup.asp?" action=set; wlansetResult 1 = saved.
#define WlanSetResultModel_FIELDS(F)                                                                                   \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Int32, wlansetResult, "Wlansetresult")

class WlanSetResultModel final
{
public:
    static constexpr char wrapperKey[] = "retWlansetresult";

    VESTARO_RECORD(WlanSetResultModel, WlanSetResultModel_FIELDS)
};

#undef WlanSetResultModel_FIELDS
