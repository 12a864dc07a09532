#pragma once

#include "service/records/RecordClass.h"

// Reply of "WIFICheck.asp?" action=get (one-key check): 1 = that radio, or signal enhancement, is on.
// Like the router's other admin pages it says "ALREADYLOGIN" 1 to a signed-in client; a client that is
// not gets the wrapper without it, whose missing radios say nothing about the Wi-Fi.
#define WifiStateModel_FIELDS(F)                                                                                       \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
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
