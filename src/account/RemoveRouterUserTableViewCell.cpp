/*
 * Shows one bound account with its edit and selection state, marking the signed-in user's own
 * non-host account by appending ownSuffix to the shared model's text.
 */
#include "RemoveRouterUserTableViewCell.h"

#include "service/records/AppState.h"

RemoveRouterUserTableViewCell::RemoveRouterUserTableViewCell()
    : BindingListCell(QLatin1String(reuseIdentifier))
{ }

void RemoveRouterUserTableViewCell::setModel(std::shared_ptr<RoutUserListModel> model)
{
    m_model = std::move(model);
    if (!m_model)
        return;
    const std::optional<QString>& userName = AppState::shared().userInfo.userName;
    // The suffix is written into the model itself, so chosenAccounts has to strip it before
    // sending.
    if (m_model->account.isSet() && userName && m_model->account.text() == *userName && !m_model->isHost)
        m_model->account = QStringLiteral("%1%2").arg(m_model->account.text(), QString::fromUtf8(ownSuffix));
    showEntry(m_model->isEditState, m_model->isSelected, m_model->account.text());
}

std::optional<bool> RemoveRouterUserTableViewCell::toggleEntry()
{
    // No toggle without a model, outside edit mode or on the host entry; the caller gets no value.
    if (!m_model || !m_model->isEditState || m_model->isHost)
        return std::nullopt;
    m_model->isSelected = !m_model->isSelected;
    return m_model->isSelected;
}
