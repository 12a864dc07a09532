#pragma once

#include <QString>

// The phone's advertising identifier, which the cloud knows this phone by ("ownMac"). The platform
// keeps it, not the app: readers ask for it at each use and never store it, so that a reset by the
// phone's user reaches the next request.
class AdvertisingId final
{
public:
    AdvertisingId() = delete;

    // The identifier as UUID text ("8-4-4-4-12" hex digits, no braces). The first read makes a random
    // one; later reads give the same until resetIdentifier().
    static QString uuidString();
    // Replaces the identifier by a new random one, as the phone's privacy settings let a user do.
    static void resetIdentifier();

    // Where the identifier is kept in the defaults store.
    static constexpr const char* defaultsKey = "Platform/AdvertisingIdentifier";
};
