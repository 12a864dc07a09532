/*
 * Keeps first-login marks as a list of MACs matched by RouterMac identity, and checks the managed
 * routerMac against them.
 */
#include "RouterStatusModel.h"

#include "RouterMac.h"

#include <algorithm>

bool RouterStatusModel::isFristLogin() const
{
    return std::any_of(m_fristLoginRouters.cbegin(), m_fristLoginRouters.cend(),
                       [this](const std::optional<QString>& mac) { return RouterMac::same(mac, routerMac); });
}

void RouterStatusModel::setIsFristLogin(bool yes)
{
    setIsFristLogin(routerMac, yes);
}

void RouterStatusModel::setIsFristLogin(const std::optional<QString>& mac, bool yes)
{
    // Removing every entry for the same router before appending keeps at most one mark per router.
    m_fristLoginRouters.removeIf([&mac](const std::optional<QString>& marked) { return RouterMac::same(marked, mac); });
    if (yes)
        m_fristLoginRouters.append(mac);
}
