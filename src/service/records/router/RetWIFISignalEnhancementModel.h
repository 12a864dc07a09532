#pragma once

#include "service/records/RecordClass.h"

// Reply of "WIFISignalEnhancement.asp?" action=set; WIFISignalEnhancementResult 1 = switched.
// The table routes "LOGINSTATUS" to a property the record does not have, so that value is dropped.
#define RetWIFISignalEnhancementModel_FIELDS(F)                                                                        \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, WIFISignalEnhancementResult, nullptr)                                                                    \
    F(Undeclared, loginStatus, "LOGINSTATUS")

class RetWIFISignalEnhancementModel final
{
public:
    static constexpr char wrapperKey[] = "retWIFISignalEnhancementSetResult";

    VESTARO_RECORD(RetWIFISignalEnhancementModel, RetWIFISignalEnhancementModel_FIELDS)
};

#undef RetWIFISignalEnhancementModel_FIELDS
