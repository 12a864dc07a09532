#pragma once

#include "service/records/RecordClass.h"

// Reply of "WIFICheck.asp?" action=get (one-key check): 1 = that radio, or signal enhancement, is on.
// The record has no sign-in member: some firmware says "ALREADYLOGIN" here, some does not, and the
// radios are the answer either way (RouterReply::saysNotSignedIn reads the wrapper for a lapse).
#define WifiStateModel_FIELDS(F)                                                                                       \
    F(Number, Link24G, "24GLink")                                                                                      \
    F(Number, Link5G, "5GLink")                                                                                        \
    F(Number, SignalEnhancement24G, "24GSignalEnhancement")

class WifiStateModel final
{
public:
    static constexpr char wrapperKey[] = "retWIFICheckinfo";

    VESTARO_RECORD(WifiStateModel, WifiStateModel_FIELDS)
};

#undef WifiStateModel_FIELDS
