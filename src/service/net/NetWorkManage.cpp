#include "NetWorkManage.h"

#include "platform/AppConfig.h"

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
