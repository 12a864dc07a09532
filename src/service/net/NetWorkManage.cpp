/*
 * Turns each named request into a page name and a query; routerGet then fixes the target router,
 * checks that it is still managed and has an address, and hands a PageSend to
 * RouterSession::sendSignedIn, which calls back once sending may go ahead or with the reason it
 * may not. PageSend does the GET, reports each outcome to RouterSession, and for a read whose
 * answer shows a lapsed sign-in asks RouterSession to sign in again and sends at most once more.
 * Sign-in status checks share one process-wide counter with a generation number, so overlapping
 * checks keep isGetLoginInterface set until the last one of the current generation has finished.
 * App-service requests skip all of this and go straight through HttpTool to the configured host.
 */
#include "NetWorkManage.h"

#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "service/DefaultsKeys.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"

#include <QStringList>

namespace {

// Fills a fixed-order format: the literal parts stay, each value is encoded, a missing one is "(null)".
QString fixedOrder(const char* action, std::initializer_list<const char*> keys, const QueryParams& params)
{
    // Example: action "action=set", keys {"Num","Day"}, params holding only Day gives
    // "action=set&Num=(null)&Day=" followed by Day's encoded value; keys missing from the list are
    // dropped whatever params holds.
    QString text = QString::fromLatin1(action);
    for (const char* key : keys) {
        const QString name = QString::fromLatin1(key);
        const auto value = params.value(name);
        text += QLatin1Char('&') + name + QLatin1Char('=')
            + (value ? HttpTool::encodeValue(*value) : QStringLiteral("(null)"));
    }
    return text;
}

// Sign-in status checks sent and not yet called back, counted per generation: a generation starts when
// a check finds the flag clear (the state was reset, or nothing was out). A late reply of an older
// generation must not clear the flag that a newer check still needs.
struct SignInChecks
{
    // Identifies the batch a check belongs to; a finished callback whose captured generation
    // differs from this one does nothing.
    quint64 generation = 0;
    // Checks of the current generation not yet called back; isGetLoginInterface stays set while
    // this is above zero.
    int outstanding = 0;
};

SignInChecks& signInChecks()
{
    // One counter for the whole process, made on first use and shared by reset() and every sign-in
    // status check.
    static SignInChecks checks;
    return checks;
}

bool encryptRouterRequests()
{
    // Read at each call from the managed router's status, also for a pinned client, so the
    // envelope follows the router managed at that moment.
    return AppState::shared().routerStatus.isSuportEncrypt;
}

} // namespace

NetWorkManage& NetWorkManage::sharedClient()
{
    // Holds no pin: each request resolves the managed router when it is made.
    static NetWorkManage instance;
    return instance;
}

void NetWorkManage::reset()
{
    SignInChecks& checks = signInChecks();
    // Checks already on their way keep their old generation, so their finished callbacks return
    // early; reset itself leaves isGetLoginInterface as it is.
    ++checks.generation;
    checks.outstanding = 0;
}

NetWorkManage NetWorkManage::forRouter(const std::optional<QString>& mac, Identify identify)
{
    NetWorkManage pinned;
    // Returned by value with only the MAC and mode; the address is still looked up at each request
    // through ManagedRouter::of.
    pinned.m_pin = Pin { mac, identify };
    return pinned;
}

bool NetWorkManage::changesRouter(const std::optional<QString>& query)
{
    // No query counts as a change. The test is case-sensitive, so "ACTION=ADD" or a login's bare
    // pairs count as changes, and only a query starting with "action=get" is a read.
    return !query || !query->startsWith(QLatin1String("action=get"));
}

namespace {

// One router page on its way to its router: sent, and, when its answer met a lapsed sign-in that the app
// can make again, sent once more after that sign-in (reads only: a write is never sent twice).
class PageSend final : public std::enable_shared_from_this<PageSend>
{
public:
    // m_asked is taken here, before sendSignedIn may wait, so a later resend is judged against the
    // sign-in as it stood when the page was asked for.
    PageSend(ManagedRouter router, QString page, QString url, std::optional<qint64> timeOut, bool signInNeeded,
             bool read, HttpTool::Success success, HttpTool::Failure failure)
        : m_router(std::move(router))
        , m_page(std::move(page))
        , m_url(std::move(url))
        , m_timeOut(timeOut)
        , m_signInNeeded(signInNeeded)
        , m_read(read)
        , m_success(std::move(success))
        , m_failure(std::move(failure))
        , m_asked(RouterSession::signInMark(m_router.mac()))
    { }

    void send()
    {
        // Taken at each send, so a resend carries a mark of its own rather than the first one.
        const RouterSession::SignInMark sent = RouterSession::signInMark(m_router.mac());
        // Both callbacks hold a shared_ptr to this object, keeping it alive until HttpTool calls
        // back after routerGet and the sendSignedIn callback have let go; so it has to be owned by
        // a shared_ptr (make_shared in routerGet) before send runs.
        HttpTool::Success answered
            = [self = shared_from_this(), sent](const QJsonValue& reply) { self->answered(reply, sent); };
        HttpTool::Failure failed = [self = shared_from_this()](const std::optional<HttpTool::Error>& error) {
            // RouterSession hears of the failure before the caller's callback runs; a failure is
            // not sent again.
            RouterSession::failed(self->m_router.mac(), error);
            if (self->m_failure)
                self->m_failure(error);
        };
        // Without a time-out the overload with the transport's default one is used.
        if (m_timeOut)
            HttpTool::getWithURL(m_url, false, *m_timeOut, std::move(answered), std::move(failed));
        else
            HttpTool::getWithURL(m_url, false, std::move(answered), std::move(failed));
    }

private:
    void answered(const QJsonValue& reply, const RouterSession::SignInMark& sent)
    {
        // Records the answer with the session and returns whether it shows the sign-in had lapsed.
        const bool lapsed = RouterSession::answered(m_signInNeeded, m_page, m_router.mac(), reply, sent);
        // The answer goes to the caller as it came when the sign-in held, for any write, or after
        // the one resend, which bounds the retry to one.
        if (!lapsed || !m_read || m_sentAgain) {
            deliver(reply);
            return;
        }
        // The session gets both marks, when asked and when sent; the first answer is captured so
        // KeepAnswer can still deliver it.
        RouterSession::signInAgain(
            m_router, m_asked, sent,
            [self = shared_from_this(), reply](RouterSession::AfterLapse next, const QString& notSentBecause) {
                switch (next) {
                case RouterSession::AfterLapse::SendAgain:
                    // Set before send so that a second lapsed answer is delivered instead of
                    // leading to another sign-in.
                    self->m_sentAgain = true;
                    self->send();
                    return;
                case RouterSession::AfterLapse::KeepAnswer:
                    self->deliver(reply);
                    return;
                case RouterSession::AfterLapse::NotSent:
                    // The caller's failure gets the session's reason; success is not called on
                    // this path.
                    HttpTool::failWithoutSending(notSentBecause, self->m_failure);
                    return;
                }
            });
    }
    void deliver(const QJsonValue& reply) const
    {
        if (m_success)
            m_success(reply);
    }

    const ManagedRouter m_router;
    const QString m_page;
    const QString m_url;
    const std::optional<qint64> m_timeOut;
    const bool m_signInNeeded;
    const bool m_read;
    const HttpTool::Success m_success;
    const HttpTool::Failure m_failure;
    const RouterSession::SignInMark m_asked; // where the router's sign-in stood when the page was asked for
    bool m_sentAgain = false;
};

} // namespace

void NetWorkManage::routerGet(const QString& page, const std::optional<QString>& query, bool encrypt,
                              std::optional<qint64> timeOut, HttpTool::Success success, HttpTool::Failure failure) const
{
    // The router this page is for, fixed now: a page that waits for a sign-in goes to this address and
    // is filed under this MAC, or, when the user has switched routers meanwhile, goes nowhere.
    const ManagedRouter router = m_pin ? ManagedRouter::of(m_pin->mac) : ManagedRouter::current();
    // For a pinned client this fails while another router is managed; neither early failure
    // reaches HttpTool or RouterSession.
    if (!router.isManaged()) {
        HttpTool::failWithoutSending(QStringLiteral("the router asked for is no longer managed"), std::move(failure));
        return;
    }
    const QString route = router.pageURL(page);
    // Empty when the router had no base address, such as one managed remotely without one.
    if (route.isEmpty()) {
        HttpTool::failWithoutSending(QStringLiteral("no remote address for this router"), std::move(failure));
        return;
    }
    const std::optional<QString> mac = router.mac();
    // Every answer, or its absence, tells the session how the router is; a page that needs the sign-in
    // may wait for the sign-in a restarted router needs again.
    const bool signInNeeded = RouterSession::needsSignIn(page, query);
    // Identification only applies to pinned requests with a known, non-empty MAC that do not go
    // through the relay, and then to every page under EveryPage or only to changes under Writes.
    const bool identifyFirst = m_pin && mac && !mac->isEmpty() && !router.goesThroughRelay()
        && (m_pin->identify == Identify::EveryPage || changesRouter(query));
    // The URL, query and envelope are fixed now, not when the sign-in wait ends; the read flag is
    // the inverse of changesRouter. failure is copied here because the sendSignedIn callback below
    // needs it too.
    const auto pageSend
        = std::make_shared<PageSend>(router, page, HttpTool::getQuestByUrl(route, query, encrypt), timeOut,
                                     signInNeeded, !changesRouter(query), std::move(success), failure);
    RouterSession::sendSignedIn(signInNeeded, identifyFirst, router,
                                [pageSend, failure = std::move(failure)](const QString& notSentBecause) {
                                    if (!notSentBecause.isEmpty())
                                        HttpTool::failWithoutSending(notSentBecause, failure);
                                    else
                                        pageSend->send();
                                });
}

void NetWorkManage::routerRequest(const QString& page, const char* action, const Params& params,
                                  HttpTool::Success success, HttpTool::Failure failure,
                                  std::optional<qint64> timeOut) const
{
    // A null action gives the pairs alone, as for login.asp; an action with no params gives the
    // action alone.
    const std::optional<QString> query
        = appAction(action ? std::optional(QString::fromLatin1(action)) : std::nullopt, params);
    // Encryption is read at each call, so it follows the router's capability at that moment.
    routerGet(page, query, encryptRouterRequests(), timeOut, std::move(success), std::move(failure));
}

void NetWorkManage::RoutergCheckWirelessParameter(const Params& params, HttpTool::Success success,
                                                  HttpTool::Failure failure)
{
    // Sent without the envelope even when the router supports it; "action=get" comes from this
    // literal rather than from an action argument.
    routerGet(QStringLiteral("wirelesssetup.asp?"), appAction(QStringLiteral("action=get"), params), false,
              std::nullopt, std::move(success), std::move(failure));
}

void NetWorkManage::setWirelessParameter(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("wirelesssetup.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterVisitorNetworkInfoGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("GuestNetwork.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::SettingVisitorNetworkInfoGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("GuestNetwork.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::WirelessWireChannelGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("wirelesschannelsetup.asp?"), "action=get", params, std::move(success),
                  std::move(failure));
}

void NetWorkManage::WirelessWireChannelSetHttpWithParams(const Params& params, Success success, Failure failure)
{
    // With no params every key is written as "(null)", since an empty QueryParams is filled in.
    routerGet(QStringLiteral("wirelesschannelsetup.asp?"), setWirelessChannelQuery(params.value_or(QueryParams())),
              encryptRouterRequests(), std::nullopt, std::move(success), std::move(failure));
}

void NetWorkManage::WirelessInfoByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("wirelessapget.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::WirelessWandhcpGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("wandhcpsetup.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::WirelessWandhcpSetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("wandhcpsetup.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterNetWorkTypeGetStatusHtppWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("networktype.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterNetWorkTypeGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("networktype.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterAutoNetWorkTypeGetHttpWithParams(const Params&, Success success, Failure failure)
{
    // The query is exactly "action=get"; the params are not read.
    routerGet(QStringLiteral("WanDetection.asp?"), QStringLiteral("action=get"), encryptRouterRequests(), std::nullopt,
              std::move(success), std::move(failure));
}

void NetWorkManage::RouterQuickStartByPostHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("QuickStart.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::LanReviseByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("LANIP.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterFirstLoginByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("FirstLogin.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterLoginByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("login.asp?"), nullptr, params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterAlreadyloginGetHttpWithParams(const Params& params, HttpTool::Success success,
                                                        HttpTool::Failure failure)
{
    // The flag turns on the decoder's repair of this page's malformed replies. It stays set while the
    // caller's callback runs and is cleared after it on both paths, but not while another check is
    // still on its way: that one's reply needs the repair as much. A flag found clear means nothing
    // counted is outstanding any more (the state may have been reset), so a new generation starts and
    // checks of the older ones no longer move the flag.
    RouterStatusModel& status = AppState::shared().routerStatus;
    SignInChecks& checks = signInChecks();
    // A clear flag means nothing counted is on its way (or the state was reset), so a new
    // generation starts. Trace: check A makes outstanding 1, check B makes 2; A finishes, giving 1
    // with the flag still set; B finishes, giving 0 and clearing it.
    if (!status.isGetLoginInterface) {
        ++checks.generation;
        checks.outstanding = 0;
    }
    ++checks.outstanding;
    // Set before the request is built so that a reply arriving at any point finds the repair on.
    status.isGetLoginInterface = true;

    // The generation is captured by value: after reset() or a new generation, this check's end no
    // longer moves the counter or the flag.
    const auto finished = [generation = checks.generation] {
        SignInChecks& now = signInChecks();
        if (now.generation != generation)
            return;
        // qMax keeps the count from going below zero.
        now.outstanding = qMax(0, now.outstanding - 1);
        AppState::shared().routerStatus.isGetLoginInterface = now.outstanding > 0;
    };
    routerRequest(
        QStringLiteral("alreadylogin.asp?"), "action=get", params,
        [success = std::move(success), finished](const QJsonValue& reply) {
            if (success)
                success(reply);
            finished();
        },
        [failure = std::move(failure), finished](const std::optional<HttpTool::Error>& error) {
            if (failure)
                failure(error);
            finished();
        });
}

void NetWorkManage::setAdminAccount(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("routeradminsetup.asp?"), "action=set", params, std::move(success),
                  std::move(failure));
}

void NetWorkManage::RouterStatusByGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("parameterlist.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterRebootByGetHttp(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("reboot.asp?"), "action=reboot", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterRestore(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("loaddefault.asp?"), "action=loaddefault", params, std::move(success),
                  std::move(failure));
}

void NetWorkManage::RouterRequestVersion(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("UpdateCheck.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterCloudOffSetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("OpenPorts.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterWIFIStrengthenGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("WIFISignalEnhancement.asp?"), "action=set", params, std::move(success),
                  std::move(failure));
}

void NetWorkManage::RouterWifiCheckSetHttpWithParams(const Params& params, HttpTool::Success success,
                                                     HttpTool::Failure failure)
{
    routerRequest(QStringLiteral("loginstatus.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterNetworkLinkGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("InternetCheck.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterCheckWifiParameter(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("WIFICheck.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterWanLinkGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("WanLinkCheck.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterWifiPwdGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("WifiPasswordCheck.asp?"), "action=get", params, std::move(success),
                  std::move(failure));
}

void NetWorkManage::RouterPwdGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("RouterPasswordCheck.asp?"), "action=get", params, std::move(success),
                  std::move(failure));
}

void NetWorkManage::RouterClientListGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    // Read at every call: a probe of another router may have changed the answer since the last one.
    const QString page = Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist) ? QStringLiteral("devicelist.asp?")
                                                                                    : QStringLiteral("clientlist.asp?");
    // Passes ClientListTimeOut, 30 s, instead of the default.
    routerRequest(page, "action=get", params, std::move(success), std::move(failure), ClientListTimeOut);
}

void NetWorkManage::RouterMacConfigNumGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("MacConfigNum.asp?"), "action=get", params, std::move(success), std::move(failure),
                  MacConfigNumTimeOut);
}

void NetWorkManage::RouterAddMacFilerGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    // The action is upper-case here, so changesRouter counts it as a change.
    routerRequest(QStringLiteral("macfilter.asp?"), "ACTION=ADD", params, std::move(success), std::move(failure),
                  MacFilterAddTimeOut);
}

void NetWorkManage::RouterDelMacFilerGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("macfilter.asp?"), "ACTION=DELETE", params, std::move(success), std::move(failure));
}

void NetWorkManage::SettingBandwidthGetHtppWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("MACConfig.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterDeviceRenameGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("DeviceRename.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::parentLockList(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("accesspolicy.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::parentLockSet(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("accesspolicy.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::parentLockAdd(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("accesspolicy.asp?"), "action=add", params, std::move(success), std::move(failure));
}

void NetWorkManage::parentLockModify(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("accesspolicy.asp?"), "action=set", params, std::move(success), std::move(failure));
}

void NetWorkManage::parentLockDel(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("accesspolicy.asp?"), "action=del", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterPowerSaveGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("powersave.asp?"), "action=get", params, std::move(success), std::move(failure));
}

void NetWorkManage::RouterAddPowerGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    // Uses routerGet directly because the query comes from the fixed-order builder rather than
    // from appAction.
    routerGet(QStringLiteral("powersave.asp?"), addPowerSaveQuery(params.value_or(QueryParams())),
              encryptRouterRequests(), std::nullopt, std::move(success), std::move(failure));
}

void NetWorkManage::RouterEditPowerGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerGet(QStringLiteral("powersave.asp?"), editPowerSaveQuery(params.value_or(QueryParams())),
              encryptRouterRequests(), std::nullopt, std::move(success), std::move(failure));
}

void NetWorkManage::RouterDelPowerGetHttpWithParams(const Params& params, Success success, Failure failure)
{
    routerRequest(QStringLiteral("powersave.asp?"), "action=del", params, std::move(success), std::move(failure));
}

// Example: action "action=get" with params gives "action=get&" plus the pairs from
// describeDictionary; no params returns the action unchanged, which may itself be empty.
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
    // The host is trimmed of surrounding whitespace, and the trailing slash lets a path such as
    // "Service/App/checkupdate?" be appended directly.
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
    // Never wrapped in the content envelope and never routed through RouterSession or a router
    // check.
    const QString url = HttpTool::getQuestByUrl(appServiceBaseURL() + path, query, false);
    HttpTool::getWithURL(url, true, std::move(success), std::move(failure));
}
