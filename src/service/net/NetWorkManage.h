#pragma once

#include "service/net/HttpTool.h"
#include "service/net/QueryParams.h"

#include <QString>

#include <optional>

// The request methods of the app: one per router page, cloud path and app-service path, each taking
// a parameter dictionary and a success and a failure callback. Holds no state.
class NetWorkManage final
{
public:
    static NetWorkManage& sharedClient();

    // The query text: the action, "&" and the pairs; the action alone without parameters; the pairs
    // alone without an action. Values are percent-encoded, keys and the action are not.
    static std::optional<QString> appAction(const std::optional<QString>& action,
                                            const std::optional<QueryParams>& params);

    // Router pages whose queries have a fixed order. Only the named keys are sent, in this order
    // whatever the parameters' order; a missing one is written as "(null)", and nothing is logged.
    static QString addPowerSaveQuery(const QueryParams& params);     // "powersave.asp?" add
    static QString editPowerSaveQuery(const QueryParams& params);    // "powersave.asp?" edit
    static QString setWirelessChannelQuery(const QueryParams& params); // "wirelesschannelsetup.asp?" set

    // Router pages. Each is a GET of "<router>/<page>" with the action and the caller's pairs, in the
    // content envelope whenever the router supports it; callbacks are handed the reply as it came.
    using Params = std::optional<QueryParams>;
    // The capability probe: always plain, since it is read before the router's capabilities are known.
    void RoutergCheckWirelessParameter(const Params& params, HttpTool::Success success, HttpTool::Failure failure);
    // Sign-in status; isGetLoginInterface is set from the send until the caller's callback has returned.
    void RouterAlreadyloginGetHttpWithParams(const Params& params, HttpTool::Success success,
                                             HttpTool::Failure failure);
    // Reachability check after a save: only success versus failure matters.
    void RouterWifiCheckSetHttpWithParams(const Params& params, HttpTool::Success success, HttpTool::Failure failure);

    // App service: the update check and the advert list. Plain GETs whose replies are cached, so that
    // after a failure the last reply received follows as a success.
    void WebCheckAppVersion(const std::optional<QueryParams>& params, HttpTool::Success success,
                            HttpTool::Failure failure);
    void advListByGetHttpWithParams(const std::optional<QueryParams>& params, HttpTool::Success success,
                                    HttpTool::Failure failure);

    // "http://<app service host>/".
    static QString appServiceBaseURL();

private:
    NetWorkManage() = default;
    // One router page request: the router URL of page, the query, the envelope when encrypt is set,
    // the given time-out in seconds or the default one.
    static void routerGet(const QString& page, const std::optional<QString>& query, bool encrypt,
                          std::optional<qint64> timeOut, HttpTool::Success success, HttpTool::Failure failure);
    static void routerRequest(const QString& page, const char* action, const Params& params,
                              HttpTool::Success success, HttpTool::Failure failure,
                              std::optional<qint64> timeOut = std::nullopt);
    void appServiceGet(const QString& path, const std::optional<QueryParams>& params, HttpTool::Success success,
                       HttpTool::Failure failure);
};
