/*
 * Declares the two Number fields of the blacklist-add reply, found in the "retBlockaddresult"
 * wrapper, and expands them into BlockAddresultModel with VESTARO_RECORD. The members keep the
 * router's own key spelling.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "macfilter.asp?" ACTION=ADD; Blockaddresult 1 = added, 2 = already blacklisted.
#define BlockAddresultModel_FIELDS(F)                                                                                  \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, Blockaddresult, nullptr)

class BlockAddresultModel final
{
public:
    static constexpr char wrapperKey[] = "retBlockaddresult";

    VESTARO_RECORD(BlockAddresultModel, BlockAddresultModel_FIELDS)
};

#undef BlockAddresultModel_FIELDS
