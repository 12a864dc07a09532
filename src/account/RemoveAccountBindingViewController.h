#pragma once

#include "BindingListViewController.h"
#include "service/records/cloud/RoutUserListModel.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class QJsonValue;

// The cloud accounts bound to the managed router ("解绑账户", opened by name from the router settings
// hub), the user's own first, unbound several at a time. The router is always routerStatus.routerMac;
// without one both requests carry an empty "devcMac".
//
// clang-format off
//
// | step                               | what happens                                                       |
// |------------------------------------|--------------------------------------------------------------------|
// | load (cloudRouteListByRequest...)  | "加载中"; accountList.retState 1: "列表获取成功", the accounts     |
// |                                    | become the rows; other retState: no rows, "列表获取失败"; failure: |
// |                                    | "无法连接，请检查网络", no rows                                    |
// | rows (sortArrayData)               | reply order, except that each entry equal to the user name (exact  |
// |                                    | text) moves to the front as the walk reaches it                    |
// | "解绑" in edit mode                | the alert at once, whether or not a row is chosen                  |
// | alert "确定"                       | "accounts" = the accounts chosen when the alert was asked for      |
// |                                    | (its context) joined by "," without "  本机" (empty when none),    |
// |                                    | "devcMac"; no overlay                                              |
// | reply retLogin.retDel 1            | Binding "-1" for the router the request named when the user's own  |
// |                                    | account went and is still the one signed in, then                  |
// |                                    | "Notifi_BindingRouter", "设置成功", edit mode ends, load again     |
// | any other reply                    | nothing; failure: "无法连接，请检查网络"; edit mode stays          |
//
// clang-format on
//
// The store mark comes before the notification, so the home screen's observer reads the new value.
// One unbind at a time, up to the reload that follows it: meanwhile the list and its buttons take no
// taps, and another "确定" sends nothing.
class RemoveAccountBindingViewController final : public BindingListViewController
{
    Q_OBJECT
public:
    RemoveAccountBindingViewController();
    ~RemoveAccountBindingViewController() override;

    const QList<std::shared_ptr<RoutUserListModel>>& devcList() const { return m_devcList; }

    // write: the unbind this reload follows, held until the list is in.
    void cloudRouteListByRequestNetwork(const WriteToken& write = {});
    // The rows become these entries (none for nothing), the user's own first.
    void sortArrayData(const std::optional<QList<RoutUserListModel>>& list);
    // The chosen accounts joined by ",", without the own-account suffix.
    QString getaccountListName() const;
    void cloudRouteUserListByRemoveNetwork();

    // AlertViewDelegate: the unbind confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    int entryCount() const override { return int(m_devcList.size()); }
    int selectedCount() const override { return selectedCountOf(m_devcList); }
    void setEntriesEditState(bool editing) override { setEditStateOf(m_devcList, editing); }
    TableViewCell* cellForEntry(TableView* tableView, int row) override;
    void unbindTapped() override;
    void loadList() override { cloudRouteListByRequestNetwork(); }

private:
    // The chosen accounts, without the own-account suffix.
    QStringList chosenAccounts() const;
    void unbindAccounts(const QStringList& accounts);
    void listAnswered(const QJsonValue& reply);
    // ownAccount: the signed-in account when it was among those unbound; routerMac: the router named.
    void unbindAnswered(const QJsonValue& reply, const std::optional<QString>& ownAccount,
                        const std::optional<QString>& routerMac, const WriteToken& write);

    QList<std::shared_ptr<RoutUserListModel>> m_devcList;
};
