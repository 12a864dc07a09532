/*
 * Declares the record for the wireless channel reply. CHANNEL and INIC_CHANNEL are Int32 numbers,
 * while the two band states and the two _SU members are text, so these are compared as strings. A
 * set on the same endpoint answers with SetChannelModel under a different wrapper key.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "wirelesschannelsetup.asp?" action=get: channels (0 = automatic) and band states.
#define WireChannelModel_FIELDS(F)                                                                                     \
    F(Int32, ALREADYLOGIN, nullptr)                                                                                    \
    F(Int32, CHANNEL, nullptr)                                                                                         \
    F(Int32, INIC_CHANNEL, nullptr)                                                                                    \
    F(Text, STATUS, nullptr)                                                                                           \
    F(Text, STATUS_5G, nullptr)                                                                                        \
    F(Text, CHANNEL_SU, nullptr)                                                                                       \
    F(Text, INIC_CHANNEL_SU, nullptr)

class WireChannelModel final
{
public:
    // Key of the reply object whose members fill this record.
    static constexpr char wrapperKey[] = "retWlessChInfo";

    // Expands the field table into the public section; the table macro must still be defined here,
    // since it is undefined right after the class.
    VESTARO_RECORD(WireChannelModel, WireChannelModel_FIELDS)
};

#undef WireChannelModel_FIELDS
