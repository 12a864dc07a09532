#pragma once

#include <QString>

#include <optional>

namespace RouterAdminPassword {

// The admin password as the user types it, from routerPwd, which holds it as typed after a manual
// sign-in and Base64-encoded after an automatic one or a change: the decoded text, or routerPwd itself
// when it does not decode to a non-empty text. Nothing when routerPwd is unset.
std::optional<QString> plain(const std::optional<QString>& routerPwd);

} // namespace RouterAdminPassword
