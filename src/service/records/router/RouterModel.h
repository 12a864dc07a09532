/*
 * Declares the record for the router's system information reply: model and version texts,
 * addresses, network names, and numeric load, uptime and rate figures. All eighteen table entries
 * pass nullptr as key, so each member carries the name of the reply key it stands for, such as
 * SSID_5G. Unlike WirelessParamModel, ParentLock here keeps its upper-case name.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "parameterlist.asp?" action=get: system information.
#define RouterModel_FIELDS(F)                                                                                          \
    F(Text, MODEL, nullptr)                                                                                            \
    F(Text, SWVER, nullptr)                                                                                            \
    F(Text, HWVER, nullptr)                                                                                            \
    F(Text, MAC, nullptr)                                                                                              \
    F(Text, SSID, nullptr)                                                                                             \
    F(Text, LANIP, nullptr)                                                                                            \
    F(Text, WANIP, nullptr)                                                                                            \
    F(Number, UPTIME, nullptr)                                                                                         \
    F(Number, CPULOAD, nullptr)                                                                                        \
    F(Number, RAMLOAD, nullptr)                                                                                        \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, UPRATE, nullptr)                                                                                         \
    F(Number, DOWNRATE, nullptr)                                                                                       \
    F(Text, InternalModel, nullptr)                                                                                    \
    F(Text, ParentLock, nullptr)                                                                                       \
    F(Text, SSID_5G, nullptr)                                                                                          \
    F(Text, SSID2, nullptr)                                                                                            \
    F(Text, SSID2_5G, nullptr)

// Holds nothing beyond the wrapper key and what VESTARO_RECORD adds from the table, so adding a
// reply value means adding a table line.
class RouterModel final
{
public:
    // Key of the reply object whose members fill this record.
    static constexpr char wrapperKey[] = "retSysInfo";

    // Expands the field table into the public section; the table macro must still be defined here,
    // since it is undefined right after the class.
    VESTARO_RECORD(RouterModel, RouterModel_FIELDS)
};

#undef RouterModel_FIELDS
