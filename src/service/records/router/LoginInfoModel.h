#pragma once

#include "service/records/RecordClass.h"

#include <QJsonObject>

// Reply of "alreadylogin.asp?" action=get: the sign-in check. With LOGINSTATUS 0 the router hands
// out its admin account (PASSWORD is Base64 text).
#define LoginInfoModel_FIELDS(F)                                                                                       \
    F(Number, ALREADYLOGIN, nullptr)                                                                                   \
    F(Number, LOGINSTATUS, nullptr)                                                                                    \
    F(Text, USERNAME, nullptr)                                                                                         \
    F(Text, PASSWORD, nullptr)                                                                                         \
    F(Text, MAC, nullptr)                                                                                              \
    F(Text, MODEL, nullptr)

class LoginInfoModel final
{
public:
    static constexpr char wrapperKey[] = "retLoginstatus";

    VESTARO_RECORD(LoginInfoModel, LoginInfoModel_FIELDS)

    // Stored form kept with a settings backup: all six properties under their own names, except that
    // "MODEL" holds "" when the model is absent, empty or not text.
    QJsonObject toArchive() const;
    static LoginInfoModel fromArchive(const QJsonObject& archive);
};

#undef LoginInfoModel_FIELDS
