/*
 * Recovers the typed admin password from routerPwd, whichever form it holds.
 */
#include "RouterAdminPassword.h"

#include "service/util/StaticTool.h"

namespace RouterAdminPassword {

std::optional<QString> plain(const std::optional<QString>& routerPwd)
{
    if (!routerPwd)
        return std::nullopt;
    const std::optional<QString> decoded = StaticTool::decodeBase64String(routerPwd);
    // Text that does not decode, or decodes to nothing, comes back unchanged.
    if (!decoded || decoded->isEmpty())
        return routerPwd;
    return decoded;
}

} // namespace RouterAdminPassword
