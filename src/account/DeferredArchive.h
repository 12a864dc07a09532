#pragma once

class UserModel;

namespace account {

// The keychain blocks its caller in a nested event loop, so the account screens store the user record
// (defaults store and keychain) on the next turn of the event loop rather than inside a reply
// callback. What is stored is the record as it is when this is called.
void archiveUserSoon(const UserModel& user);

} // namespace account
