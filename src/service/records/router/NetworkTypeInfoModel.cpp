/*
 * Copies the nine Internet-connection settings of a network-type record into a stored object and
 * back, each under its property name, through RecordArchive::put and RecordArchive::take. The key
 * lists in toArchive and fromArchive must match one for one. A key that is written but not read,
 * or spelled differently, loses that setting on the way back.
 */
#include "service/records/router/NetworkTypeInfoModel.h"

#include "service/records/RecordArchive.h"

QJsonObject NetworkTypeInfoModel::toArchive() const
{
    QJsonObject archive;
    // QJsonObject keeps its keys sorted, so the order of these calls does not change the stored
    // object.
    RecordArchive::put(archive, "NetworkType", NetworkType);
    RecordArchive::put(archive, "WanDns1", WanDns1);
    RecordArchive::put(archive, "WanDns2", WanDns2);
    RecordArchive::put(archive, "WanGateWay", WanGateWay);
    RecordArchive::put(archive, "WanIp", WanIp);
    RecordArchive::put(archive, "WanSubnetMask", WanSubnetMask);
    RecordArchive::put(archive, "PPPOEUsername", PPPOEUsername);
    RecordArchive::put(archive, "PPPOEPassword", PPPOEPassword);
    RecordArchive::put(archive, "SpecialPPPOE", SpecialPPPOE);
    return archive;
}

NetworkTypeInfoModel NetworkTypeInfoModel::fromArchive(const QJsonObject& archive)
{
    NetworkTypeInfoModel model;
    // Each setting is read by its own key, in the same spelling that toArchive used to write it.
    model.NetworkType = RecordArchive::take(archive, "NetworkType");
    model.WanDns1 = RecordArchive::take(archive, "WanDns1");
    model.WanDns2 = RecordArchive::take(archive, "WanDns2");
    model.WanGateWay = RecordArchive::take(archive, "WanGateWay");
    model.WanIp = RecordArchive::take(archive, "WanIp");
    model.WanSubnetMask = RecordArchive::take(archive, "WanSubnetMask");
    model.PPPOEUsername = RecordArchive::take(archive, "PPPOEUsername");
    model.PPPOEPassword = RecordArchive::take(archive, "PPPOEPassword");
    model.SpecialPPPOE = RecordArchive::take(archive, "SpecialPPPOE");
    return model;
}
