/*
 * Declares one record type with two roles: it reads the account-info reply out of its "retLogin"
 * wrapper, and it carries one row of the profile editor. VESTARO_RECORD expands the single field
 * list, so the reply fields and the editor's texts and flags are members of the same type side by
 * side. A record read from a reply gets nothing in the editor fields, and a screen fills them
 * itself. retState and retReason are Number fields, and the rest are Text or Flag.
 */
#pragma once

#include "service/records/RecordClass.h"

// Wrapper "retLogin" of "login/accountInfo?" (retReason is the code the account screens test), and
// also a row of the profile editor through title, content, placeholder and the flags, which no
// reply fills.
#define UserCenterDataModel_FIELDS(F)                                                                                  \
    F(Number, retState, nullptr)                                                                                       \
    F(Number, retReason, nullptr)                                                                                      \
    F(Text, username, nullptr)                                                                                         \
    F(Text, regAccount, nullptr)                                                                                       \
    F(Text, bindAccount, nullptr)                                                                                      \
    F(Text, bindAccoundState, nullptr)                                                                                 \
    F(Text, ifSuport, nullptr)                                                                                         \
    F(Text, province, nullptr)                                                                                         \
    F(Text, title, nullptr)                                                                                            \
    F(Text, content, nullptr)                                                                                          \
    F(Text, placeholder, nullptr)                                                                                      \
    F(Flag, isKeyBoardByEncryption, nullptr)                                                                           \
    F(Flag, isEdit, nullptr)                                                                                           \
    F(Flag, isFocus, nullptr)                                                                                          \
    F(Flag, isShowEye, nullptr)

class UserCenterDataModel final
{
public:
    // LoginModel, RegisterModel, ResetModel and CheckPhoneNumberModel use the same wrapper key.
    // The wrapper name alone does not tell these replies apart; the request that was sent decides
    // which record reads it.
    static constexpr char wrapperKey[] = "retLogin";

    VESTARO_RECORD(UserCenterDataModel, UserCenterDataModel_FIELDS)
};

#undef UserCenterDataModel_FIELDS
