#pragma once

#include "LoginFooterViewDelegate.h"
#include "platform/WeakDelegate.h"

#include <QString>
#include <QWidget>

class Button;

// The buttons under the sign-in form. Each is placed in the layout pass by its title; W is the
// footer's width:
//
//   title          frame                   look                                            tells (…Clicked)
//   "登录"         (30, 40, W − 60, 40)    orange RGB(255,138,1), white title, radius 20   Login
//   "注册"         (30, 95, W − 60, 40)    white, orange title, 1-pt RGB(224,224,224)      Register
//                                          border, radius 20
//   "忘记密码？"   (25, 145, 80, 15)       grey RGB(155,155,155) title, RGB(205,205,205)   Reset
//                                          while pressed, font 12
//   "本地管理"     (W − 100, 145, 80, 15)  as "忘记密码？"                                  Local
class LoginFooterView final : public QWidget
{
    Q_OBJECT
public:
    explicit LoginFooterView(QWidget* parent = nullptr);

    void setDelegate(LoginFooterViewDelegate* delegate) { m_delegate.reset(delegate); }
    LoginFooterViewDelegate* delegate() const { return m_delegate.get(); }

    // The button with this title; null when there is none.
    Button* buttonWithTitle(const QString& title) const;

    void goLogin(Button* sender);
    void goRegister(Button* sender);
    void goReset(Button* sender);
    void goLocal(Button* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addAllViews();
    // A small grey text button (the two links under the big buttons).
    Button* initButton(const QString& title, void (LoginFooterView::*action)(Button*));
    Button* addButton(const QString& title, void (LoginFooterView::*action)(Button*));
    void layoutSubviews();

    WeakDelegate<LoginFooterViewDelegate> m_delegate;
};
