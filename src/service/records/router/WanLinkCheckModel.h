/*
 * Declares the record for the WAN cable check reply; both members are numbers that carry the same
 * names as the reply keys.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "WanLinkCheck.asp?" action=get (one-key check); WanLink 1 = cable linked.
#define WanLinkCheckModel_FIELDS(F)                                                                                    \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, WanLink, nullptr)

class WanLinkCheckModel final
{
public:
    static constexpr char wrapperKey[] = "retWanLinkCheckinfo";

    VESTARO_RECORD(WanLinkCheckModel, WanLinkCheckModel_FIELDS)
};

#undef WanLinkCheckModel_FIELDS
