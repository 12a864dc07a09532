/*
 * Declares the record for the admin login reply; LOGINSTATUS is read as a number and RESULT as
 * text, so success is a string comparison.
 */
#pragma once

#include "service/records/RecordClass.h"

// Reply of "login.asp?": admin login; RESULT "OK" means signed in.
#define RouterLoginResultModel_FIELDS(F)                                                                               \
    F(Number, LOGINSTATUS, nullptr)                                                                                    \
    F(Text, RESULT, nullptr)

class RouterLoginResultModel final
{
public:
    static constexpr char wrapperKey[] = "retLoginresult";

    VESTARO_RECORD(RouterLoginResultModel, RouterLoginResultModel_FIELDS)
};

#undef RouterLoginResultModel_FIELDS
