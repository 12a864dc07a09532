#include "RouterReply.h"

#include "service/net/HttpTool.h"

namespace {

const QLatin1String kSignIn("ALREADYLOGIN");

} // namespace

std::optional<QJsonObject> RouterReply::wrapper(const QJsonValue& reply, const QString& key)
{
    if (!reply.isObject())
        return std::nullopt;
    const QJsonValue inner = reply.toObject().value(key);
    if (!inner.isObject())
        return std::nullopt;
    return inner.toObject();
}

bool RouterReply::isSignedIn(const QJsonObject& wrapper)
{
    return HttpTool::integerValue(wrapper.value(kSignIn)) == 1;
}

bool RouterReply::hasSignInMember(const QJsonObject& wrapper)
{
    return wrapper.contains(kSignIn);
}

bool RouterReply::signInHolds(const QJsonObject& wrapper, SignIn signIn)
{
    switch (signIn) {
    case SignIn::NotChecked:
        return true;
    case SignIn::Required:
        return isSignedIn(wrapper);
    case SignIn::Present:
        return hasSignInMember(wrapper);
    }
    return false;
}

ReplyOutcome<QJsonObject> RouterReply::wrapperOutcome(const QJsonValue& reply, const QString& key, SignIn signIn)
{
    const std::optional<QJsonObject> inner = wrapper(reply, key);
    if (!inner)
        return { ReplyKind::NoRecord, std::nullopt, std::nullopt };
    return { signInHolds(*inner, signIn) ? ReplyKind::Accepted : ReplyKind::NotSignedIn, inner, std::nullopt };
}
