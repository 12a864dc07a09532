#pragma once

#include "service/records/RecordClass.h"

// One network of the repeater scan ("wirelessapget.asp?" action=get, lists "Clientlist24G" and
// "Clientlist5G" inside "wirelessaplientInfo"), or the repeater settings ("wandhcpsetup.asp?"
// action=get, wrapper "retWanDhcpInfo"). SSID and WPA_Password arrive as Base64 text; isBase64
// marks an SSID already decoded. The table routes "LOGINSTATUS" to a property the record does not
// have, so that value is dropped.
#define WifiInfoModel_FIELDS(F)                                                                                        \
    F(Int32, ALREADYLOGIN, nullptr)                                                                                    \
    F(Text, STATUS, nullptr)                                                                                           \
    F(Text, SSID, nullptr)                                                                                             \
    F(Text, MAC, nullptr)                                                                                              \
    F(Text, INTENSITY, nullptr)                                                                                        \
    F(Number, CHANNEL, nullptr)                                                                                        \
    F(Text, SAFEMODE, nullptr)                                                                                         \
    F(Text, EncryptionType, nullptr)                                                                                   \
    F(Text, WPA_Password, nullptr)                                                                                     \
    F(Flag, isBase64, nullptr)                                                                                         \
    F(Text, KEYID, nullptr)                                                                                            \
    F(Text, WS_CODE, nullptr)                                                                                          \
    F(Text, WS_Key, nullptr)                                                                                           \
    F(Undeclared, loginStatus, "LOGINSTATUS")

class WifiInfoModel final
{
public:
    static constexpr char scanWrapperKey[] = "wirelessaplientInfo";
    static constexpr char list24GKey[] = "Clientlist24G";
    static constexpr char list5GKey[] = "Clientlist5G";
    static constexpr char wrapperKey[] = "retWanDhcpInfo";

    VESTARO_RECORD(WifiInfoModel, WifiInfoModel_FIELDS)
};

#undef WifiInfoModel_FIELDS
