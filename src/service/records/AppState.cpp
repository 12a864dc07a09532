#include "AppState.h"

AppState& AppState::shared()
{
    static AppState instance;
    return instance;
}

void AppState::reset()
{
    AppState& state = shared();
    state.routerStatus = RouterStatusModel();
    state.userInfo = UserModel();
}
