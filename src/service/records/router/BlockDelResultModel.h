/*
 * Declares the two Number fields of the blacklist-removal reply, found in the "retBlockdelresult"
 * wrapper, and expands them into BlockDelResultModel through VESTARO_RECORD. The members keep the
 * router's key spelling.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "macfilter.asp?" ACTION=DELETE; Blockdelresult 1 = removed.
#define BlockDelResultModel_FIELDS(F)                                                                                  \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, Blockdelresult, nullptr)

class BlockDelResultModel final
{
public:
    static constexpr char wrapperKey[] = "retBlockdelresult";

    VESTARO_RECORD(BlockDelResultModel, BlockDelResultModel_FIELDS)
};

#undef BlockDelResultModel_FIELDS
