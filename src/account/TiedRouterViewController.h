#pragma once

#include "BindingListViewController.h"
#include "service/records/cloud/RouterModList.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class QJsonValue;

// The routers bound to the signed-in cloud account ("解绑路由器", opened by name from the user centre),
// unbound several at a time; afterwards the app stops treating an unbound router as bound, or manages
// another router of the account.
//
// clang-format off
//
// | step                              | what happens                                                        |
// |-----------------------------------|---------------------------------------------------------------------|
// | load (getNowcloudRoute...)        | "加载中..."; ownMac, loginAccount; deviceList.retState 1: the       |
// |                                   | ModList entries replace the rows in reply order; other retState:    |
// |                                   | nothing more; failure "无法连接，请检查网络", rows kept             |
// | "解绑" in edit mode (getMacList)  | the chosen MACs joined by ","; marks: isLinkRouter (one is          |
// |                                   | routerMac), isLocalRouter (one is the phone's LAN router, known     |
// |                                   | from the last pre-load); none chosen: "请选择要解绑的路由器"         |
// | alert "确定"                      | without a user name nothing; else the MACs the alert asked about   |
// |                                   | (its context) and their marks, "提交中", unbind (ownMac, devcMac,   |
// |                                   | loginAccount)                                                       |
// | unbind reply                      | edit mode ends; retLogin.retDel 1: "设置成功", load again, after-    |
// |                                   | unbind; anything else "设置失败"; failure "无法连接，请检查网络",   |
// |                                   | edit mode and selections stay                                       |
// | account changed since the unbind  | (signed out, or another one signed in) no reload: after-unbind     |
// |                                   | without a list, so the LAN mark only and no router chosen; a list  |
// |                                   | answered after the account changed is taken as not loaded         |
// | after-unbind (list reply)         | isLocalRouter: Binding "-1" for the LAN router's own MAC, then      |
// |                                   | "Notifi_BindingRouter", also when the reload fails; else            |
// |                                   | isLinkRouter and retState 1: changeLastNetWork, unless the user     |
// |                                   | switched to a router not unbound meanwhile                          |
// | changeLastNetWork                 | the last-linked router if listed: routerMac, linked, done; else the |
// |                                   | first entry linked; then "Notifi_Active_Home" (empty list too)      |
//
// clang-format on
//
// MACs are compared as exact text. The store write and the re-link run to their end after the screen
// was popped; only its messages are skipped then. One unbind at a time, up to its after-unbind steps:
// meanwhile the list and its buttons take no taps, and another "确定" sends nothing.
class TiedRouterViewController final : public BindingListViewController
{
    Q_OBJECT
public:
    TiedRouterViewController();
    ~TiedRouterViewController() override;

    const QList<std::shared_ptr<RouterModList>>& devcList() const { return m_devcList; }
    bool isLinkRouter() const { return m_isLinkRouter; }
    bool isLocalRouter() const { return m_isLocalRouter; }

    // write: the unbind this reload follows, held until its after-unbind steps have run.
    void getNowcloudRouteListByRequestNetwork(bool afterUnbind, const WriteToken& write = {});
    // The rows become these entries, in this order.
    void sortArrayData(const QList<RouterModList>& list);
    // The chosen rows' MACs joined by ","; sets isLinkRouter and isLocalRouter afresh.
    QString getMacList();
    // Unbinds the chosen rows.
    void cloudRouteListByRemoveNetwork();
    void changeLastNetWork();
    // Points routerStatus at the router (RouterListTool::linkRouter, routerRequsetType untouched).
    // False, with "该固件版本的路由器不支持远程管控", for a remote router without a usable address
    // whose netType is one the cloud gives; an unknown netType is linked without an address, true.
    bool remotelinkRouterByIp(const RouterModList& entry);

    // AlertViewDelegate: the unbind confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    int entryCount() const override { return int(m_devcList.size()); }
    int selectedCount() const override { return selectedCountOf(m_devcList); }
    void setEntriesEditState(bool editing) override { setEditStateOf(m_devcList, editing); }
    TableViewCell* cellForEntry(TableView* tableView, int row) override;
    void unbindTapped() override;
    void loadList() override { getNowcloudRouteListByRequestNetwork(false); }

private:
    QStringList chosenMacs() const;
    // isLinkRouter and isLocalRouter for these MACs.
    void setMarksFor(const QStringList& macs);
    void unbindRouters(const QStringList& macs);
    // account: the one signed in when the list was asked for.
    void listAnswered(const QJsonValue& reply, bool afterUnbind, const std::optional<QString>& account);
    void unbindAnswered(const QJsonValue& reply, const WriteToken& write);
    void afterUnbindSteps(bool listLoaded);

    QList<std::shared_ptr<RouterModList>> m_devcList;
    bool m_isLinkRouter = false;
    bool m_isLocalRouter = false;
    // Signed in when the last unbind was sent (SignedInAccount), and the MACs it named.
    std::optional<QString> m_unbindAccount;
    QStringList m_unbindMacs;
};
