/*
 * Adds the save path to the shared Internet form. "保存" checks the loaded form and asks for
 * confirmation with the pairs attached, and "确定" passes them to SetNetWorkType. SetNetWorkType
 * takes a write token, shows an overlay and sends the request. Both the reply and a transport
 * failure end in saveReplied, which on acceptance waits for the router's restart. Every callback
 * is wrapped by keepAlive and holds the token.
 */
#include "SettingNetworkViewController.h"

#include "app/ReplyTexts.h"
#include "platform/ui/AlertView.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"

// The form is built with the settings variant, so WanFormCheck runs this screen's tests.
SettingNetworkViewController::SettingNetworkViewController()
    : InternetFormViewController({ QStringLiteral("检测中..."), true, WanFormCheck::Variant::Settings, 0 })
{ }

void SettingNetworkViewController::viewDidLoad()
{
    InternetFormViewController::viewDidLoad();
    setTitle(QStringLiteral("上网设置"));
    createNavLeftBtnByOrangeColor();
    createNavRightBtn(QStringLiteral("保存"));
}

void SettingNetworkViewController::viewWillAppear(bool animated)
{
    InternetFormViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void SettingNetworkViewController::viewWillDisappear(bool animated)
{
    InternetFormViewController::viewWillDisappear(animated);
    // Both the progress message and the loading overlay are taken down, so neither stays over the
    // next screen.
    dismissProgress();
    removeLoadingView();
}

void SettingNetworkViewController::afterConfigurationFinished(QObject*)
{
    if (!formLoaded())
        return;
    const QString code = netWorkTypeUrl();
    // netWorkTypeUrl returns a check code. Any code other than Valid becomes that test's message,
    // and no confirmation is asked.
    if (code != WanFormCheck::Valid) {
        showProgressError(formCheck().message(code));
        return;
    }
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？"),
                        this, QStringLiteral("取消"), { QStringLiteral("确定") });
    // "确定" sends the form the user looked at, whatever happens to the form meanwhile.
    alert->setContext(QVariant::fromValue(param()));
    alert->show();
}

void SettingNetworkViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Index 1 is "确定", the first of the other buttons; "取消" does nothing.
    if (buttonIndex == 1)
        SetNetWorkType(alertView->context().value<QueryParams>());
}

void SettingNetworkViewController::SetNetWorkType(const QueryParams& params)
{
    if (params.isEmpty())
        return;
    // Without a token the save stops before any overlay or analytics event.
    auto write = beginWrite();
    if (!write)
        return;
    showLoadingView(QStringLiteral("正在保存..."));
    UsageAnalyticsClient::event(QStringLiteral("WAN_MODIFY_START"));
    routerRequests().RouterNetWorkTypeGetHttpWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) {
            // The reply counts as accepted only by its NetworkTyperesult field. A transport error
            // becomes a failure outcome, so both paths reach saveReplied.
            saveReplied(RouterReply::outcome<RetNetworkTypModel>(reply, &RetNetworkTypModel::NetworkTyperesult), write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            saveReplied(ReplyOutcome<RetNetworkTypModel>::transportFailure(error), write);
        }));
}

void SettingNetworkViewController::saveReplied(const ReplyOutcome<RetNetworkTypModel>& outcome, const WriteToken& write)
{
    // The saving overlay goes first on either path, so the error or the "重启中..." overlay replaces
    // it.
    removeLoadingView();
    if (!outcome.accepted()) {
        UsageAnalyticsClient::event(QStringLiteral("WAN_MODIFY_FAIL"));
        showProgressError(ReplyTexts::text(outcome, ReplyTexts::Context::Save));
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("WAN_MODIFY_SUCCESS"));
    showLoadingView(QStringLiteral("重启中..."));
    // The router's network restarts: whatever the re-check finds, the sign-in is gone and home reloads.
    auto waited = keepAlive([this] { removeLoadingView(); });
    // The re-check's result is ignored: home is refreshed and the sign-in cleared in every case.
    auto checked = keepAlive([this, write](bool) {
        goHomeRefreshVC();
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    RouterRestartWait::start(RestartSeconds, std::move(waited), std::move(checked));
}
