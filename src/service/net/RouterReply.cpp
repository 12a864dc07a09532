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
