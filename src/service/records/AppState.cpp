#include "AppState.h"

AppState& AppState::shared()
{
    static AppState instance;
    return instance;
}

void AppState::reset()
{
    // Copied from constants: assigning fresh temporaries trips a false maybe-uninitialized warning of
    // g++ 12 on std::optional<QString> in the sanitizer build.
    static const RouterStatusModel freshRouterStatus;
    static const UserModel freshUser;
    AppState& state = shared();
    state.routerStatus = freshRouterStatus;
    state.userInfo = freshUser;
}
