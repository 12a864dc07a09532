/*
 * Converts the wireless settings record to and from the JSON object kept with a settings backup,
 * calling RecordArchive::put and RecordArchive::take once for each of six members under a key
 * equal to the member's name. Both functions list the same six keys, so a key added or renamed in
 * one must change in the other.
 */
#include "service/records/router/WirelessParamModel.h"

#include "service/records/RecordArchive.h"

QJsonObject WirelessParamModel::toArchive() const
{
    QJsonObject archive;
    RecordArchive::put(archive, "status_24g", status_24g);
    RecordArchive::put(archive, "status_5g", status_5g);
    RecordArchive::put(archive, "passwordBy24G", passwordBy24G);
    RecordArchive::put(archive, "passwordBy5G", passwordBy5G);
    RecordArchive::put(archive, "ssid_24g", ssid_24g);
    RecordArchive::put(archive, "ssid_5g", ssid_5g);
    return archive;
}

WirelessParamModel WirelessParamModel::fromArchive(const QJsonObject& archive)
{
    // Starts from a default record, so every member not read below keeps whatever a
    // default-constructed record holds.
    WirelessParamModel model;
    model.status_24g = RecordArchive::take(archive, "status_24g");
    model.status_5g = RecordArchive::take(archive, "status_5g");
    model.passwordBy24G = RecordArchive::take(archive, "passwordBy24G");
    model.passwordBy5G = RecordArchive::take(archive, "passwordBy5G");
    model.ssid_24g = RecordArchive::take(archive, "ssid_24g");
    model.ssid_5g = RecordArchive::take(archive, "ssid_5g");
    return model;
}
