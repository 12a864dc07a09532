#pragma once

class Button;
class LoginFooterView;

// What the sign-in footer tells its screen: which of its four buttons was tapped. Held without
// ownership.
class LoginFooterViewDelegate
{
public:
    virtual ~LoginFooterViewDelegate() = default;

    virtual void loginFooterViewLoginClicked(LoginFooterView* footer, Button* sender) = 0; // "登录"
    virtual void loginFooterViewRegisterClicked(LoginFooterView* footer, Button* sender) = 0; // "注册"
    virtual void loginFooterViewResetClicked(LoginFooterView* footer, Button* sender) = 0; // "忘记密码？"
    virtual void loginFooterViewLocalClicked(LoginFooterView* footer, Button* sender) = 0; // "本地管理"
};
