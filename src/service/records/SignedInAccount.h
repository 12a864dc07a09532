#pragma once

#include <QString>

#include <optional>

// The cloud account signed in now, as one value a request, an alert or a table can keep and compare
// later: the account name while userInfo.isLogin holds (with a name), nothing while nobody is signed
// in. A reply that comes late compares the value taken when it was sent with the one now: the reply of
// an account that is no longer the one signed in (signed out, or another one signed in since) must
// change nothing of the user record, the keychain included.
//
// An account that signed out and in again counts as the same one: what the service did for it holds.
class SignedInAccount final
{
public:
    SignedInAccount() = delete;

    static std::optional<QString> current();
    // account is set, and it is the one signed in now.
    static bool isStill(const std::optional<QString>& account);
};
