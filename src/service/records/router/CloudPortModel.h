/*
 * Declares the port-opening reply in the "retOpenPortsresult" wrapper as two Int32 members. Each
 * member is paired with the router's upper-case key, for example aleardylogin with "ALREADYLOGIN".
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "OpenPorts.asp?" action=set; openPortsresult 1 = port opened.
#define CloudPortModel_FIELDS(F)                                                                                       \
    F(Int32, aleardylogin, "ALREADYLOGIN")                                                                             \
    F(Int32, openPortsresult, "OpenPortsresult")

class CloudPortModel final
{
public:
    static constexpr char wrapperKey[] = "retOpenPortsresult";

    VESTARO_RECORD(CloudPortModel, CloudPortModel_FIELDS)
};

#undef CloudPortModel_FIELDS
