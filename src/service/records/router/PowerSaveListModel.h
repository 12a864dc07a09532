#pragma once

#include "service/records/RecordClass.h"

// One energy-saving rule, an element of "Powersavelist" in the reply of "powersave.asp?" action=get.
// Wlanstatus is the Wi-Fi power of the period ("75", "50", "25" or "OFF"); isDele is the screen's own.
#define PowerSaveListModel_FIELDS(F)                                                                                   \
    F(Text, Num, nullptr)                                                                                              \
    F(Text, Day, nullptr)                                                                                              \
    F(Text, StartTime, nullptr)                                                                                        \
    F(Text, EndTime, nullptr)                                                                                          \
    F(Text, Wlanstatus, nullptr)                                                                                       \
    F(Flag, isDele, nullptr)

class PowerSaveListModel final
{
public:
    static constexpr char wrapperKey[] = "retPowersave";
    static constexpr char listKey[] = "Powersavelist";

    VESTARO_RECORD(PowerSaveListModel, PowerSaveListModel_FIELDS)
};

#undef PowerSaveListModel_FIELDS
