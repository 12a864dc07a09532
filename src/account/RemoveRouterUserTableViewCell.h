#pragma once

#include "BindingListCell.h"
#include "service/records/cloud/RoutUserListModel.h"

#include <memory>

// A row of the router's accounts: the account name, the user's own marked "  本机" unless it is the
// router's host account, and in edit mode whether it is chosen. A host account is never chosen.
class RemoveRouterUserTableViewCell final : public BindingListCell
{
    Q_OBJECT
public:
    static constexpr char reuseIdentifier[] = "RemoveRouterUserTableViewCell";
    // Follows the user's own account in its row; taken out again before the name is sent.
    static constexpr char ownSuffix[] = "  本机";

    RemoveRouterUserTableViewCell();

    // The row shares the record with its screen. The user's own account (not the host) gets the
    // suffix on the record itself, which then no longer equals the user name, so it is added once.
    void setModel(std::shared_ptr<RoutUserListModel> model);
    const std::shared_ptr<RoutUserListModel>& model() const { return m_model; }

protected:
    std::optional<bool> toggleEntry() override;

private:
    std::shared_ptr<RoutUserListModel> m_model;
};
