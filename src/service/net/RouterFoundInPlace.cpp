#include "RouterFoundInPlace.h"

#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/LoginInfoModel.h"

bool RouterFoundInPlace::take(const QString& mac, Found found)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    // routerMac is cleared on mobile data: back on Wi-Fi, the router last signed in to is the one the
    // app held.
    const std::optional<QString>& held = status.routerMac ? status.routerMac : status.routerLastLinkMac;
    if (!held || held->isEmpty() || RouterMac::same(*held, mac))
        return false;
    status.routerMac = mac.toUpper();
    status.isRouterLogin = false;
    for (std::optional<QString>* known :
         { &status.routerUserName, &status.routerPwd, &status.routerModel, &status.routerHwver, &status.routerSwver,
           &status.routerSSID, &status.routerLanIP, &status.routerLinkStauts, &status.routerUpTime,
           &status.routerCPULoad, &status.routerRAMLoad })
        known->reset();
    NotificationCenter::shared().post(QString(NotificationNames::Notifi_RouterFoundInPlace),
                                      found == Found::ByHomeCheck);
    return true;
}

std::optional<QString> RouterFoundInPlace::namedIn(const QJsonValue& signInStatusReply)
{
    const auto record = RouterReply::record<LoginInfoModel>(signInStatusReply);
    const QString named = record ? record->MAC.text() : QString();
    return named.isEmpty() ? std::nullopt : std::optional(named);
}
