/*
 * Declares the record for the reply to saving the LAN address; both members are numbers, with
 * aleardylogin reading the "ALREADYLOGIN" key.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "LANIP.asp?" action=set; lanIPresult 1 = saved.
#define retLANPresult_FIELDS(F)                                                                                        \
    F(Number, aleardylogin, "ALREADYLOGIN")                                                                            \
    F(Number, lanIPresult, "LANIPresult")

class retLANPresult final
{
public:
    static constexpr char wrapperKey[] = "retLANIPresult";

    VESTARO_RECORD(retLANPresult, retLANPresult_FIELDS)
};

#undef retLANPresult_FIELDS
