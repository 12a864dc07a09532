#pragma once

#include "service/records/RecordClass.h"

// One parental-control rule, an element of "AccessPolicylist" in the reply of "accesspolicy.asp?"
// action=get. Day is the weekday mask, the times are "HHMM". isDele and isMerge are the screens' own.
#define ParentLockListModel_FIELDS(F)                                                                                  \
    F(Text, Num, nullptr)                                                                                              \
    F(Text, mac, "MAC")                                                                                                \
    F(Text, Day, nullptr)                                                                                              \
    F(Text, StartTime, nullptr)                                                                                        \
    F(Text, EndTime, nullptr)                                                                                          \
    F(Text, DeviceRename, nullptr)                                                                                     \
    F(Flag, isDele, nullptr)                                                                                           \
    F(Flag, isMerge, nullptr)

class ParentLockListModel final
{
public:
    static constexpr char wrapperKey[] = "retAccessPolicyinfo";
    static constexpr char listKey[] = "AccessPolicylist";
    static constexpr char statusKey[] = "AccessPolicyStatus";

    VESTARO_RECORD(ParentLockListModel, ParentLockListModel_FIELDS)
};

#undef ParentLockListModel_FIELDS
