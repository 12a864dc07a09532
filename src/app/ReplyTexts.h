#pragma once

#include "service/net/ReplyOutcome.h"

#include <QString>

// The app's standard words for how a router request ended, one table for every screen:
//
//   outcome            Save (a settings change)   Load (reading what a screen shows)
//   TransportFailure   "设置超时"                  "连接路由器失败，请重试。"
//   Refused            "设置失败"                  -
//   NoRecord           "设置失败"                  "路由器无响应"
//   NotSignedIn        -                          "登录失败"
//   Accepted           -                          -
//
// A save reads its result with SignIn::NotChecked, so a lapsed sign-in reaches it as a refusal; a load
// passes RouterReply::anyRecord, so it is never refused. "-" is a null QString: a screen that can reach
// that case (a write that tells the sign-in apart, a read with a result test such as the administrator
// login) words it itself. So does every screen whose own behaviour gives other words for a case: the
// LAN address says "设置失败" for a failed request too, the guest network "无法连接，请检查网络", the
// device screens "连接路由器失败，请重试。" for failed changes, the schedule editors "添加失败",
// "修改失败" and their time-out texts, and some reads "网络异常" or "加载失败". Only words that several
// screens share belong here.
class ReplyTexts final
{
public:
    enum class Context { Save, Load };

    ReplyTexts() = delete;

    static QString text(ReplyKind kind, Context context);
    template<class T> static QString text(const ReplyOutcome<T>& outcome, Context context)
    {
        return text(outcome.kind, context);
    }
};
