/*
 * Declares the record for the WAN detection reply; NetworkType is read as text while WanUnlink is
 * a number, so a missing cable is found by comparing WanUnlink with 1.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "WanDetection.asp?" action=get: detected connection type; WanUnlink 1 = no cable.
#define WanDetectionInfoModel_FIELDS(F)                                                                                \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Text, NetworkType, nullptr)                                                                                      \
    F(Number, WanUnlink, nullptr)

class WanDetectionInfoModel final
{
public:
    static constexpr char wrapperKey[] = "retWanDetectioninfo";

    VESTARO_RECORD(WanDetectionInfoModel, WanDetectionInfoModel_FIELDS)
};

#undef WanDetectionInfoModel_FIELDS
