/*
 * Maps a request outcome and its context to the shared message, or to a null string where screens
 * word the case themselves.
 */
#include "ReplyTexts.h"

QString ReplyTexts::text(ReplyKind kind, Context context)
{
    const bool save = context == Context::Save;
    switch (kind) {
    case ReplyKind::TransportFailure:
        return save ? QStringLiteral("设置超时") : QStringLiteral("连接路由器失败，请重试。");
    case ReplyKind::Refused:
        return save ? QStringLiteral("设置失败") : QString();
    case ReplyKind::NoRecord:
        return save ? QStringLiteral("设置失败") : QStringLiteral("路由器无响应");
    case ReplyKind::NotSignedIn:
        return save ? QString() : QStringLiteral("登录失败");
    case ReplyKind::Accepted:
        return QString();
    }
    // Reached only for a value outside the listed kinds.
    return QString();
}
