#pragma once

#include <QList>
#include <QString>

class UserModel;

// What the user centre's table shows for a user record. The user counts as signed in while isLogin
// holds, and the table asks afresh each time it lays out, so a sign-out shows at the next reload:
//
//   signed in    section 0   "user_login_orange", the nickname (else the account name)   EditUserInfo
//                section 1   "解绑路由器"                                                 UnwrapRouter
//                section 2   "一键吐槽", "关于我们"                                       LeaveMessage, About
//   signed out   section 0   "user_login_grey", "未登录"                                  Login
//                section 1   "一键吐槽", "关于我们"                                       LeaveMessage, About
struct UserInfoRow final
{
    enum class Action { EditUserInfo, UnwrapRouter, Login, LeaveMessage, About };

    QString image; // empty: none
    QString text;
    Action action;
    int height; // section 0: 61, the others 51
};

class UserInfoRows final
{
public:
    UserInfoRows() = delete;

    static QList<QList<UserInfoRow>> sections(const UserModel& user);
};
