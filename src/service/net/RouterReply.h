#pragma once

#include "service/records/ModelMapper.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <optional>

// A router page answers with one JSON object holding one member, the wrapper ("retWlanInfo",
// "retWlansetresult", "wirelessaplientInfo"), which carries the page's data, its result member and the
// sign-in state "ALREADYLOGIN". Every reader of a router reply goes through here, so that a reply that
// is not an object, or lacks its wrapper, is "no record" the same way everywhere.
class RouterReply final
{
public:
    RouterReply() = delete;

    // The wrapper named key; nothing when the reply is not an object, or its member key is absent or
    // not an object.
    static std::optional<QJsonObject> wrapper(const QJsonValue& reply, const QString& key);

    // The record mapped from the wrapper named key (the record's own wrapperKey unless given); nothing
    // without that wrapper. Records with two wrappers (add and set of one page) pass the other key.
    template<class T> static std::optional<T> record(const QJsonValue& reply, const char* key = T::wrapperKey)
    {
        const std::optional<QJsonObject> inner = wrapper(reply, QLatin1String(key));
        if (!inner)
            return std::nullopt;
        return ModelMapper::objectWithClass<T>(*inner);
    }

    // "ALREADYLOGIN" read as the integer 1 (a text "1" too): the router counts the app as signed in as
    // administrator. Absent or any other value is not signed in.
    static bool isSignedIn(const QJsonObject& wrapper);
    // The device lists and the network scan only ask whether "ALREADYLOGIN" is there at all; a router
    // leaves it out for a client that has not signed in.
    static bool hasSignInMember(const QJsonObject& wrapper);
};
