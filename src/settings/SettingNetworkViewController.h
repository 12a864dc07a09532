#pragma once

#include "InternetFormViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/RetNetworkTypModel.h"

// The Internet connection (WAN) settings of a router managed locally, opened by the settings hub. The
// form, its load, picker and detection are InternetFormViewController's. A save, "保存":
//
//   step                 what
//   loaded               nothing before the load has filled the form with the router's settings
//   check                WanFormCheck (this screen's variant): the first failed test's message
//   confirmation         "确定" sends the pairs checked when it was asked, "取消" keeps the form
//   request              "正在保存..." over the stack; "networktype.asp?" set with the check's pairs
//   saved                "重启中...", RouterRestartWait of 30 s (the overlay goes when the wait ends),
//                        then home, refreshed, and the router sign-in (isRouterLogin) cleared
//   refused / failed     "设置失败" / "设置超时"; the form stays as typed
//
// A save runs to its end once sent, also when the screen is popped meanwhile; a screen no longer on a
// stack shows nothing and moves no screen.
class SettingNetworkViewController final : public InternetFormViewController, public AlertViewDelegate
{
    Q_OBJECT
public:
    // How long the router takes to restart its network after a save.
    static constexpr int RestartSeconds = 30;

    SettingNetworkViewController();

    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    // Sends the pairs of a checked form.
    void SetNetWorkType(const QueryParams& params);
    // AlertViewDelegate: the save confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void saveReplied(const ReplyOutcome<RetNetworkTypModel>& outcome, const WriteToken& write);
};
