#pragma once

#include "service/records/RecordClass.h"

// Reply of "WifiPasswordCheck.asp?" action=get (one-key check): password strength 1 weak, 2 medium,
// 3 strong. The table routes "LOGINSTATUS" to a property the record does not have, so that value is
// dropped.
#define WifiPasswordCheckModel_FIELDS(F)                                                                               \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, WIFIBy24GSecurity, "24GWIFISecurity")                                                                    \
    F(Number, WIFIBy5GSecurity, "5GWIFISecurity")                                                                      \
    F(Undeclared, loginStatus, "LOGINSTATUS")

class WifiPasswordCheckModel final
{
public:
    static constexpr char wrapperKey[] = "retWifiPasswordCheckinfo";

    VESTARO_RECORD(WifiPasswordCheckModel, WifiPasswordCheckModel_FIELDS)
};

#undef WifiPasswordCheckModel_FIELDS
