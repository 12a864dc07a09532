#pragma once

#include "BindingListCell.h"
#include "service/records/cloud/RouterModList.h"

#include <memory>

// A row of the bound routers: the router's name and, in edit mode, whether it is chosen.
class TiedRouterCell final : public BindingListCell
{
    Q_OBJECT
public:
    static constexpr char reuseIdentifier[] = "TiedRouterCell";

    TiedRouterCell();

    // The first of these that is there and not empty: the nickname the phone keeps for the router
    // (a NULL column counts as none), the cloud's otherNm, the devcTyp; else the empty text.
    static QString titleFor(const RouterModList& entry);

    // The row shares the record with its screen: a selection marks the screen's record.
    void setModel(std::shared_ptr<RouterModList> model);
    const std::shared_ptr<RouterModList>& model() const { return m_model; }

protected:
    std::optional<bool> toggleEntry() override;

private:
    std::shared_ptr<RouterModList> m_model;
};
