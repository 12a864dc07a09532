#pragma once

#include <QString>

#include <optional>

// The managed router as one value that a request, a wait or a chain of requests keeps from the moment
// it is asked for: the router's MAC and the address its pages go to (its address on the phone's
// network, its public address, or the relay). What is sent later for it goes to that address, and only
// while it is still the router managed, reached at the same address: after a switch to another router,
// or once the phone's network has changed where the router is looked for, work asked for the old one is
// dropped rather than sent to the router now at hand. Answers are filed under the router they were
// asked for.
class ManagedRouter final
{
public:
    // The router managed now.
    static ManagedRouter current();
    // The router of mac, at the address the managed router's pages go to now: what a screen asks for
    // the router it works for, wherever that router is reached today.
    static ManagedRouter of(const std::optional<QString>& mac);

    const std::optional<QString>& mac() const { return m_mac; }
    // "http://" URL of one of its pages (HttpTool::getRouteURL as it was when this value was taken);
    // empty when the router had no address (managed remotely without one).
    QString pageURL(const QString& page) const;
    // Its pages go through the relay, which reaches the router by its MAC.
    bool goesThroughRelay() const;
    // It is the router managed now (RouterMac identity), at the same address.
    bool isStill() const;
    // It is the router managed now, wherever it is reached.
    bool isManaged() const;
    // The managed router's pages still go to this address, whatever router answers there: for the
    // checks that find out which router that is.
    bool isStillAtAddress() const;
    // The same router (RouterMac identity, or both unknown) at the same address.
    bool isSameAs(const ManagedRouter& other) const;

private:
    std::optional<QString> m_mac;
    QString m_base; // the URL of no page: a page's name follows it
};
