#include "NetWorkManage.h"

#include "platform/AppConfig.h"
#include "service/records/AppState.h"

#include <QStringList>

namespace {

// Fills a fixed-order format: the literal parts stay, each value is encoded, a missing one is "(null)".
QString fixedOrder(const char* action, std::initializer_list<const char*> keys, const QueryParams& params)
{
    QString text = QString::fromLatin1(action);
    for (const char* key : keys) {
        const QString name = QString::fromLatin1(key);
        const auto value = params.value(name);
        text += QLatin1Char('&') + name + QLatin1Char('=')
            + (value ? HttpTool::encodeValue(*value) : QStringLiteral("(null)"));
    }
    return text;
}

} // namespace

NetWorkManage& NetWorkManage::sharedClient()
{
    static NetWorkManage instance;
    return instance;
}

void NetWorkManage::routerGet(const QString& page, const std::optional<QString>& query, bool encrypt,
                              std::optional<qint64> timeOut, HttpTool::Success success, HttpTool::Failure failure)
{
    const QString url = HttpTool::getQuestByUrl(HttpTool::getRouteURL(page), query, encrypt);
    if (timeOut)
        HttpTool::getWithURL(url, false, *timeOut, std::move(success), std::move(failure));
    else
        HttpTool::getWithURL(url, false, std::move(success), std::move(failure));
}

void NetWorkManage::routerRequest(const QString& page, const char* action, const Params& params,
                                  HttpTool::Success success, HttpTool::Failure failure, std::optional<qint64> timeOut)
{
    const std::optional<QString> query
        = appAction(action ? std::optional(QString::fromLatin1(action)) : std::nullopt, params);
    routerGet(page, query, AppState::shared().routerStatus.isSuportEncrypt, timeOut, std::move(success),
              std::move(failure));
}

void NetWorkManage::RoutergCheckWirelessParameter(const Params& params, HttpTool::Success success,
                                                  HttpTool::Failure failure)
{
    routerGet(QStringLiteral("wirelesssetup.asp?"), appAction(QStringLiteral("action=get"), params), false,
              std::nullopt, std::move(success), std::move(failure));
}

void NetWorkManage::RouterAlreadyloginGetHttpWithParams(const Params& params, HttpTool::Success success,
                                                        HttpTool::Failure failure)
{
    // The flag turns on the decoder's repair of this page's malformed replies; it stays set while the
    // caller's callback runs and is cleared after it on both paths.
    AppState::shared().routerStatus.isGetLoginInterface = true;
    routerRequest(
        QStringLiteral("alreadylogin.asp?"), "action=get", params,
        [success = std::move(success)](const QJsonValue& reply) {
            if (success)
                success(reply);
            AppState::shared().routerStatus.isGetLoginInterface = false;
        },
        [failure = std::move(failure)](const std::optional<HttpTool::Error>& error) {
            if (failure)
                failure(error);
            AppState::shared().routerStatus.isGetLoginInterface = false;
        });
}

void NetWorkManage::RouterWifiCheckSetHttpWithParams(const Params& params, HttpTool::Success success,
                                                     HttpTool::Failure failure)
{
    routerRequest(QStringLiteral("loginstatus.asp?"), "action=get", params, std::move(success), std::move(failure));
}

std::optional<QString> NetWorkManage::appAction(const std::optional<QString>& action,
                                                const std::optional<QueryParams>& params)
{
    if (!params)
        return action;
    const QString pairs = HttpTool::describeDictionary(*params);
    if (action)
        return *action + QLatin1Char('&') + pairs;
    return pairs;
}

QString NetWorkManage::addPowerSaveQuery(const QueryParams& params)
{
    return fixedOrder("action=add", { "Day", "StartTime", "EndTime", "Wlanstatus" }, params);
}

QString NetWorkManage::editPowerSaveQuery(const QueryParams& params)
{
    return fixedOrder("action=set", { "Num", "Day", "StartTime", "EndTime", "Wlanstatus" }, params);
}

QString NetWorkManage::setWirelessChannelQuery(const QueryParams& params)
{
    return fixedOrder("action=set", { "STATUS", "CHANNEL", "STATUS_5G", "INIC_CHANNEL" }, params);
}

QString NetWorkManage::appServiceBaseURL()
{
    return QStringLiteral("http://") + AppConfig::shared().value(AppConfig::Key::AppServiceHost).trimmed()
        + QLatin1Char('/');
}

void NetWorkManage::WebCheckAppVersion(const std::optional<QueryParams>& params, HttpTool::Success success,
                                       HttpTool::Failure failure)
{
    appServiceGet(QStringLiteral("Service/App/checkupdate?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::advListByGetHttpWithParams(const std::optional<QueryParams>& params, HttpTool::Success success,
                                               HttpTool::Failure failure)
{
    appServiceGet(QStringLiteral("Service/App/getAdvList?"), params, std::move(success), std::move(failure));
}

void NetWorkManage::appServiceGet(const QString& path, const std::optional<QueryParams>& params,
                                  HttpTool::Success success, HttpTool::Failure failure)
{
    const std::optional<QString> query = appAction(std::nullopt, params);
    const QString url = HttpTool::getQuestByUrl(appServiceBaseURL() + path, query, false);
    HttpTool::getWithURL(url, true, std::move(success), std::move(failure));
}
