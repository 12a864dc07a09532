// The cloud account service's methods of NetWorkManage.

#include "NetWorkManage.h"
#include "platform/AppConfig.h"

QString NetWorkManage::cloudBaseURL()
{
    return QStringLiteral("http://") + AppConfig::shared().value(AppConfig::Key::CloudHost).trimmed()
        + QStringLiteral("/VT_Cloud_Encryption/");
}

// Each GET path passed here ends in "?". The params reach the server only inside the URL built
// here, after appAction has enveloped them with no router given.
void NetWorkManage::cloudGet(const QString& path, const Params& params, Success success, Failure failure)
{
    // Enveloped even for a router without encryption: the envelope belongs to the service, not the router.
    const QString url = HttpTool::getQuestByUrl(cloudBaseURL() + path, appAction(std::nullopt, params), true);
    // The callbacks are moved on untouched; the caller learns the result only through them.
    HttpTool::getWithURL(url, false, std::move(success), std::move(failure));
}

// Unlike cloudGet, the params are not enveloped: they go to postWithURL as they are, and an absent
// Params posts an empty QueryParams.
void NetWorkManage::cloudPost(const QString& path, const Params& params, Success success, Failure failure)
{
    HttpTool::postWithURL(cloudBaseURL() + path, params.value_or(QueryParams()), std::move(success),
                          std::move(failure));
}

void NetWorkManage::CloudLoginByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    // Sign-in uses cloudGet, so its params travel enveloped in the URL rather than in a POST body.
    cloudGet(QStringLiteral("login/login?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudAccountInfoByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    cloudGet(QStringLiteral("login/accountInfo?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudExitByPostHttpWithParams(const Params& params, Success success, Failure failure)
{
    // Sign-out posts its params unenveloped through cloudPost.
    cloudPost(QStringLiteral("login/logout"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudTestPhoneNumberGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    cloudGet(QStringLiteral("login/checkPhoneStatus?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudSendVerificationCodeByPostHtppWithParams(const Params& params, Success success,
                                                                  Failure failure)
{
    cloudPost(QStringLiteral("login/sendVerificationCode"), params, std::move(success), std::move(failure));
}

void NetWorkManage::WebPhoneRegisterByPostHtppWithParams(const Params& params, Success success, Failure failure)
{
    cloudPost(QStringLiteral("login/registerByPhoneNb"), params, std::move(success), std::move(failure));
}

void NetWorkManage::WebResetPhonePswByPostHtppWithParams(const Params& params, Success success, Failure failure)
{
    cloudPost(QStringLiteral("login/resetPhonePsw"), params, std::move(success), std::move(failure));
}

void NetWorkManage::WebResetPwdByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    // This password reset is an enveloped GET, unlike the phone password reset above, which posts.
    cloudGet(QStringLiteral("login/reset?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudPhoneRegisterByPostHtppWithParams(const Params& params, Success success, Failure failure)
{
    cloudPost(QStringLiteral("login/bindPhoneNb"), params, std::move(success), std::move(failure));
}

void NetWorkManage::WebNamePwdChangeByPostHtppWithParams(const Params& params, Success success, Failure failure)
{
    // This POST path ends in "?", so the URL ends in a bare "?" while the params go through
    // postWithURL.
    cloudPost(QStringLiteral("login/modifyAccountDetails?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudCheckBindingByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    cloudGet(QStringLiteral("device/checkBind?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudAddBindingByPostHttpWithParams(const Params& params, Success success, Failure failure)
{
    cloudPost(QStringLiteral("device/add"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudRoutListByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    cloudGet(QStringLiteral("device/devcList?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudRoutListDeleteByPostHttpWithParams(const Params& params, Success success, Failure failure)
{
    // As with the account details change, the trailing "?" stays in the POST URL.
    cloudPost(QStringLiteral("device/batchUnbindDevice?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudRoutUserListByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    cloudGet(QStringLiteral("device/accountList?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudRoutUserListDeleteByPostHttpWithParams(const Params& params, Success success, Failure failure)
{
    // The same trailing "?" on a POST path as the device unbinding above.
    cloudPost(QStringLiteral("device/batchUnbindAccount?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::CloudRemoteUpdateByPostHttpWithParams(const Params& params, Success success, Failure failure)
{
    // The router software update posts its params unenveloped, as the other cloud POSTs here do.
    cloudPost(QStringLiteral("device/updateRouterSw"), params, std::move(success), std::move(failure));
}
