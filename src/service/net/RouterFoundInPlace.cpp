/*
 * Reads the MAC and model that a router names in its sign-in status or system information reply.
 * When that MAC differs from the router the app holds, the app's router status switches to the new
 * router: the old sign-in and the details taken from the old router's pages are dropped, the new
 * MAC and model are recorded, and a notification is posted.
 */
#include "RouterFoundInPlace.h"

#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/RouterModel.h"

namespace {

template<class Record> std::optional<RouterFoundInPlace::Named> named(const QJsonValue& reply)
{
    const auto record = RouterReply::record<Record>(reply);
    // A missing record and a record with an empty MAC both give nothing; an empty model is kept as
    // no model.
    const QString mac = record ? record->MAC.text() : QString();
    if (mac.isEmpty())
        return std::nullopt;
    const QString model = record->MODEL.text();
    return RouterFoundInPlace::Named { mac, model.isEmpty() ? std::nullopt : std::optional(model) };
}

} // namespace

bool RouterFoundInPlace::take(const Named& named, Found found)
{
    const QString& mac = named.mac;
    RouterStatusModel& status = AppState::shared().routerStatus;
    // routerMac is cleared on mobile data: back on Wi-Fi, the router last signed in to is the one the
    // app held.
    const std::optional<QString>& held = status.routerMac ? status.routerMac : status.routerLastLinkMac;
    // No held router, an empty one, or a MAC that RouterMac::same matches means there is nothing
    // to switch from, so no state changes.
    if (!held || held->isEmpty() || RouterMac::same(*held, mac))
        return false;
    status.routerMac = mac.toUpper();
    status.isRouterLogin = false;
    for (std::optional<QString>* known :
         { &status.routerUserName, &status.routerPwd, &status.routerModel, &status.routerHwver, &status.routerSwver,
           &status.routerSSID, &status.routerLanIP, &status.routerLinkStauts, &status.routerUpTime,
           &status.routerCPULoad, &status.routerRAMLoad })
        known->reset();
    // This is set after the resets so that the model named with the MAC survives them; an unnamed
    // model leaves routerModel empty.
    status.routerModel = named.model;
    // The notification's payload is true only for Found::ByHomeCheck.
    NotificationCenter::shared().post(QString(NotificationNames::Notifi_RouterFoundInPlace),
                                      found == Found::ByHomeCheck);
    return true;
}

std::optional<RouterFoundInPlace::Named> RouterFoundInPlace::namedIn(const QJsonValue& signInStatusReply)
{
    return named<LoginInfoModel>(signInStatusReply);
}

std::optional<RouterFoundInPlace::Named> RouterFoundInPlace::namedInSystemInfo(const QJsonValue& systemInfoReply)
{
    return named<RouterModel>(systemInfoReply);
}
