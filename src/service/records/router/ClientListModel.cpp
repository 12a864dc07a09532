/*
 * Converts a client record to and from the small stored form kept with its family mark. Both
 * functions must use the same two keys for a round trip to work.
 */
#include "service/records/router/ClientListModel.h"

#include "service/records/RecordArchive.h"

QJsonObject ClientListModel::toArchive() const
{
    QJsonObject archive;
    archive.insert(QLatin1String("isHomeMember"), isHomeMember);
    RecordArchive::put(archive, "MAC", MAC);
    return archive;
}

ClientListModel ClientListModel::fromArchive(const QJsonObject& archive)
{
    ClientListModel model;
    // If "isHomeMember" is missing or unreadable, value_or(false) makes the device a non-member.
    model.isHomeMember = ReplyValue::flagReading(archive.value(QLatin1String("isHomeMember"))).value_or(false);
    model.MAC = RecordArchive::take(archive, "MAC");
    return model;
}
