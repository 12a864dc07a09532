#pragma once

#include "service/records/RecordClass.h"

// One cloud account bound to the current router: an element of "accounts" in the "accountList" reply
// of "device/accountList?".
#define RoutUserListModel_FIELDS(F)                                                                                    \
    F(Text, account, nullptr)                                                                                          \
    F(Flag, isEditState, nullptr)                                                                                      \
    F(Flag, isSelected, nullptr)                                                                                       \
    F(Flag, isHost, nullptr)

class RoutUserListModel final
{
public:
    static constexpr char wrapperKey[] = "accountList";
    static constexpr char listKey[] = "accounts";

    VESTARO_RECORD(RoutUserListModel, RoutUserListModel_FIELDS)
};

#undef RoutUserListModel_FIELDS
