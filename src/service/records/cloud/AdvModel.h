#pragma once

#include "service/records/RecordClass.h"

// One advert or banner: an element of "list" in the app service's "Service/App/getAdvList?" reply.
// The image address is pichost "/" pic; pictype "url", "show" or "type" says what picaction holds.
#define AdvModel_FIELDS(F)                                                                                             \
    F(Text, pichost, nullptr)                                                                                          \
    F(Text, pic, nullptr)                                                                                              \
    F(Text, pictype, nullptr)                                                                                          \
    F(Text, picaction, nullptr)                                                                                        \
    F(Text, title, nullptr)                                                                                            \
    F(Text, postion, nullptr)                                                                                          \
    F(Text, ID, "id")

class AdvModel final
{
public:
    static constexpr char listKey[] = "list";

    VESTARO_RECORD(AdvModel, AdvModel_FIELDS)

    // The picture's address, pichost "/" pic, with "(null)" for a part the reply left out.
    QString pictureAddress() const
    {
        const auto part
            = [](const ReplyValue& value) { return value.isSet() ? value.text() : QStringLiteral("(null)"); };
        return part(pichost) + QLatin1Char('/') + part(pic);
    }
};

#undef AdvModel_FIELDS
