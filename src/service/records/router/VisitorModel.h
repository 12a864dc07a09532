/*
 * Declares the guest network record; members use lower camel names and read the reply's
 * capitalised keys, such as ssid from "SSID" and broadcastSsid from "BroadcastSSID". A caller must
 * decode password from Base64 before showing it.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "GuestNetwork.asp?" action=get: the guest network; password is Base64 text.
#define VisitorModel_FIELDS(F)                                                                                         \
    F(Number, alreadyLogin, "ALREADYLOGIN")                                                                            \
    F(Number, status, "STATUS")                                                                                        \
    F(Text, ssid, "SSID")                                                                                              \
    F(Text, password, "PASSWORD")                                                                                      \
    F(Text, broadcastSsid, "BroadcastSSID")

class VisitorModel final
{
public:
    // Wrapper of the get reply; the set reply of the same endpoint is read with VisitorResultModel
    // under its own wrapper.
    static constexpr char wrapperKey[] = "retGuestNetworkInfo";

    VESTARO_RECORD(VisitorModel, VisitorModel_FIELDS)
};

#undef VisitorModel_FIELDS
