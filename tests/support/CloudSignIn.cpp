/*
 * Sends the same cloud login request the login screen sends, with the demo password Base64-encoded
 * and the advertising id as ownMac, and returns which callback answered.
 */
#include "CloudSignIn.h"

#include "platform/AdvertisingId.h"
#include "service/net/NetWorkManage.h"

RequestOutcome cloudSignIn(const QString& account)
{
    return recordRequest([account](auto success, auto failure) {
        NetWorkManage::sharedClient().CloudLoginByGetHttpWithParams(
            QueryParams { { "loginMail", account },
                          { "loginPsw", QString::fromLatin1(QByteArray("vestaro2024").toBase64()) },
                          { "ownMac", AdvertisingId::uuidString() } },
            success, failure);
    });
}
