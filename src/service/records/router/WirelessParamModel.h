/*
 * Declares the record for the wireless settings reply and its backup form. Besides the band
 * states, network names and passwords it holds many text members that report features of the
 * router, such as parentLock, macClone or GuestNetwork. toArchive keeps six of them and
 * fromArchive rebuilds a record from those six alone.
 */
#pragma once

#include "service/records/RecordClass.h"

#include <QJsonObject>

// Reply of "wirelesssetup.asp?" action=get: wireless settings, and the keys whose presence tells
// what the router can do (a key present with null counts as present, so texts here keep "" apart
// from absent). Passwords arrive as Base64 text.
#define WirelessParamModel_FIELDS(F)                                                                                   \
    F(Int32, loginState, "ALREADYLOGIN")                                                                               \
    F(Text, status_24g, "STATUS")                                                                                      \
    F(Text, status_5g, "STATUS_5G")                                                                                    \
    F(Text, has5g, "HAS5G")                                                                                            \
    F(Text, ssid_24g, "SSID")                                                                                          \
    F(Text, ssid_5g, "SSID_5G")                                                                                        \
    F(Text, passwordBy24G, "24GPassword")                                                                              \
    F(Text, passwordBy5G, "5GPassword")                                                                                \
    F(Text, hidde5G, "BroadcatsSSID_5G")                                                                               \
    F(Text, signalEnhancement, "WIFISignalEnhancement")                                                                \
    F(Text, encryption, "Encryption")                                                                                  \
    F(Text, devicelist, nullptr)                                                                                       \
    F(Text, macConfig, "MACConfig")                                                                                    \
    F(Text, lanIp, "LANIP")                                                                                            \
    F(Text, openPorts, "OpenPorts")                                                                                    \
    F(Text, updateFirmware, "UpdateFirmware")                                                                          \
    F(Text, CPUInfo, nullptr)                                                                                          \
    F(Text, iphoneMac, "APPMAC")                                                                                       \
    F(Text, CHANNEL, nullptr)                                                                                          \
    F(Text, CHANNEL5G, nullptr)                                                                                        \
    F(Text, APEXTEND, nullptr)                                                                                         \
    F(Text, GuestNetwork, nullptr)                                                                                     \
    F(Text, hidde24G, "BroadcatsSSID_24G")                                                                             \
    F(Text, parentLock, "ParentLock")                                                                                  \
    F(Text, macClone, "MACClone")

// Most members are named apart from their reply keys, and some keys could not be C++ identifiers
// at all, since "24GPassword" and "5GPassword" start with a digit. devicelist, CPUInfo, CHANNEL,
// CHANNEL5G, APEXTEND and GuestNetwork pass nullptr and carry the reply key's own name. hidde5G
// and hidde24G read the keys spelled "BroadcatsSSID_5G" and "BroadcatsSSID_24G", and must keep
// that spelling to match.
class WirelessParamModel final
{
public:
    // Wrapper of the get reply; the set reply of the same endpoint is read with WlanSetResultModel
    // under its own wrapper.
    static constexpr char wrapperKey[] = "retWlanInfo";

    // The archived members, such as status_24g and passwordBy5G, are declared by this expansion,
    // so renaming them in the table also means changing toArchive and fromArchive.
    VESTARO_RECORD(WirelessParamModel, WirelessParamModel_FIELDS)

    // Stored form kept with a settings backup: the two band states, names and passwords (Base64 text as
    // the router sent them). The other properties are not kept and come back absent.
    QJsonObject toArchive() const;
    // Static counterpart of toArchive; loginState and the feature keys are never set from an
    // archive, so a restored record cannot tell what the router can do.
    static WirelessParamModel fromArchive(const QJsonObject& archive);
};

#undef WirelessParamModel_FIELDS
