/*
 * Declares the record for the Internet connection settings reply. The field table lists each
 * property's kind and name, VESTARO_RECORD expands it inside the class, and the table macro is
 * then undefined so it does not leak into files that include this header. toArchive and
 * fromArchive turn part of the record into a JSON object and back for backups.
 */
#pragma once

#include "service/records/RecordClass.h"

#include <QJsonObject>

// Reply of "networktype.asp?" action=get: Internet connection settings.
#define NetworkTypeInfoModel_FIELDS(F)                                                                                 \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Text, NetworkType, nullptr)                                                                                      \
    F(Text, WanIp, nullptr)                                                                                            \
    F(Text, WanSubnetMask, nullptr)                                                                                    \
    F(Text, WanGateWay, nullptr)                                                                                       \
    F(Text, WanDns1, nullptr)                                                                                          \
    F(Text, WanDns2, nullptr)                                                                                          \
    F(Text, PPPOEUsername, nullptr)                                                                                    \
    F(Text, PPPOEPassword, nullptr)                                                                                    \
    F(Number, SpecialPPPOE, nullptr)                                                                                   \
    F(Number, MTU, nullptr)

class NetworkTypeInfoModel final
{
public:
    // Key of the reply object whose members fill this record.
    static constexpr char wrapperKey[] = "retNetworkTypeInfo";

    // Expands the field table into the public section; the table macro must still be defined here,
    // since it is undefined right after the class.
    VESTARO_RECORD(NetworkTypeInfoModel, NetworkTypeInfoModel_FIELDS)

    // Stored form kept with a settings backup: everything but ALREADYLOGIN and MTU, which come back
    // absent.
    QJsonObject toArchive() const;
    // Static counterpart of toArchive, so a record can be built straight from a stored backup
    // object without an existing instance.
    static NetworkTypeInfoModel fromArchive(const QJsonObject& archive);
};

#undef NetworkTypeInfoModel_FIELDS
