#pragma once

#include "service/records/RecordClass.h"

#include <QJsonObject>

// One connected device, an element of "Clientlist" in the reply of "devicelist.asp?" or
// "clientlist.asp?" action=get. ONLINE is seconds connected (0 = offline), DownMax the download
// limit in KB/s (0 = none), BlockUser 1 = blacklisted. The flags are the screens' own state.
#define ClientListModel_FIELDS(F)                                                                                      \
    F(Text, MAC, nullptr)                                                                                              \
    F(Text, IP, nullptr)                                                                                               \
    F(Text, HOSTNAME, nullptr)                                                                                         \
    F(Text, DeviceRename, nullptr)                                                                                     \
    F(Text, VENDOR, nullptr)                                                                                           \
    F(Number, ONLINE, nullptr)                                                                                         \
    F(Number, BlockUser, nullptr)                                                                                      \
    F(Number, DownMax, nullptr)                                                                                        \
    F(Flag, isMyself, nullptr)                                                                                         \
    F(Flag, isHomeMember, nullptr)                                                                                     \
    F(Flag, isBlockUser, nullptr)                                                                                      \
    F(Flag, isEditState, nullptr)                                                                                      \
    F(Flag, isSelected, nullptr)

class ClientListModel final
{
public:
    static constexpr char wrapperKey[] = "retClientInfo";
    static constexpr char listKey[] = "Clientlist";

    VESTARO_RECORD(ClientListModel, ClientListModel_FIELDS)

    // Stored form kept with a device's family mark: "isHomeMember" and "MAC" only.
    QJsonObject toArchive() const;
    static ClientListModel fromArchive(const QJsonObject& archive);
};

#undef ClientListModel_FIELDS
