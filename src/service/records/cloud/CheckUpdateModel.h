/*
 * Lists the top-level fields of the app service's update-check reply and expands them through
 * VESTARO_RECORD into CheckUpdateModel's members. The list macro is undefined at the end of the
 * header, so other record headers can use the same naming pattern. Where an entry gives a second
 * text, such as "ver_code" beside verCode, that text is the reply's spelling of the key.
 */
#pragma once

#include "service/records/RecordClass.h"

// Top level of the app service's "Service/App/checkupdate?" reply: ret 0 = ok; verType "1" with ret 0
// = forced update.
#define CheckUpdateModel_FIELDS(F)                                                                                     \
    F(Int64, ret, nullptr)                                                                                             \
    F(Text, verType, "ver_type")                                                                                       \
    F(Text, ID, "id")                                                                                                  \
    F(Text, verCode, "ver_code")                                                                                       \
    F(Text, verName, "ver_name")                                                                                       \
    F(Text, verInfos, "ver_infos")                                                                                     \
    F(Text, verDownUrl, "ver_down_url")                                                                                \
    F(Text, verTime, "ver_time")

// There is no wrapperKey because these fields sit at the top of the reply, not inside a wrapper
// object.
class CheckUpdateModel final
{
public:
    VESTARO_RECORD(CheckUpdateModel, CheckUpdateModel_FIELDS)
};

#undef CheckUpdateModel_FIELDS
