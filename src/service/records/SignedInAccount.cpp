/*
 * Gives the signed-in account name from shared app state, and compares a stored name with it.
 */
#include "SignedInAccount.h"

#include "AppState.h"

std::optional<QString> SignedInAccount::current()
{
    const UserModel& user = AppState::shared().userInfo;
    return user.isLogin ? user.userName : std::nullopt;
}

bool SignedInAccount::isStill(const std::optional<QString>& account)
{
    return account && current() == account;
}
