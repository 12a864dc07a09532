#pragma once

#include "service/records/RecordClass.h"

// One router of the router lists: an element of "ModList" in the "deviceList" reply of
// "device/devcList?", or the phone's own router built by the list builder. netType "upnp" or
// "public" = reach devcCntro:port directly, "private" = through the relay, "unsupport" = no remote
// management. type: 0 cloud-listed only, 1 the phone's own router not cloud-listed, 2 both.
#define RouterModList_FIELDS(F)                                                                                        \
    F(Text, MacAdd, nullptr)                                                                                           \
    F(Text, deviceName, nullptr)                                                                                       \
    F(Text, otherNm, nullptr)                                                                                          \
    F(Text, devcTyp, nullptr)                                                                                          \
    F(Text, devcCntro, nullptr)                                                                                        \
    F(Text, port, nullptr)                                                                                             \
    F(Text, netType, nullptr)                                                                                          \
    F(Text, devicePsd, nullptr)                                                                                        \
    F(Number, online, nullptr)                                                                                         \
    F(Int32, type, nullptr)                                                                                            \
    F(Flag, isEditState, nullptr)                                                                                      \
    F(Flag, isSelected, nullptr)

class RouterModList final
{
public:
    static constexpr char wrapperKey[] = "deviceList";
    static constexpr char listKey[] = "ModList";

    VESTARO_RECORD(RouterModList, RouterModList_FIELDS)
};

#undef RouterModList_FIELDS
