#pragma once

#include <QString>

#include <optional>

class UserModel;

namespace account {

// The keychain blocks its caller in a nested event loop, so the account screens store the user record
// (defaults store and keychain), or only a changed password (keychain), on the next turn of the event
// loop rather than inside a reply callback. What is stored is the value as it is when these are called.
void archiveUserSoon(const UserModel& user);
// The password of that account (SignedInAccount), kept only if the account is still the one signed
// in when the write runs: the keychain holds one password, whoever's.
void storePasswordSoon(const std::optional<QString>& account, const QString& password);

} // namespace account
