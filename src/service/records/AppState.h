#pragma once

#include "service/records/RouterStatusModel.h"
#include "service/records/UserModel.h"

// The process-wide state every subsystem reads and writes: the managed router and the cloud user.
// The application delegate fills userInfo from the archive at launch; tests start from reset().
class AppState final
{
public:
    static AppState& shared();
    // Fresh records: an empty router status and a signed-out user (no archive is read).
    static void reset();

    RouterStatusModel routerStatus;
    UserModel userInfo;

private:
    AppState() = default;
};
