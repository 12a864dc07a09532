#include "RouterFoundInPlace.h"

#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/net/RouterReply.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/LoginInfoModel.h"

bool RouterFoundInPlace::take(const QString& mac, Found found)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    if (!status.routerMac) {
        if (!RouterMac::same(status.routerLastLinkMac.value_or(QString()), mac))
            status.isRouterLogin = false;
        return false;
    }
    if (RouterMac::same(*status.routerMac, mac))
        return false;
    status.routerMac = mac.toUpper();
    status.isRouterLogin = false;
    for (std::optional<QString>* known :
         { &status.routerUserName, &status.routerPwd, &status.routerModel, &status.routerHwver, &status.routerSwver,
           &status.routerSSID, &status.routerLanIP, &status.routerLinkStauts, &status.routerUpTime,
           &status.routerCPULoad, &status.routerRAMLoad })
        known->reset();
    // It has just named itself where the app looks for it.
    RouterSession::namedItself(*status.routerMac);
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
