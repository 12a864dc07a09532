/*
 * Answers the device list, counts and per-device pages from State::devices and State::blacklist,
 * which are kept apart. Blocking means a MAC is in the blacklist, so an address can be blocked
 * without being a known device. Incoming MACs pass through normalizedMac before any lookup, so
 * entries added here take the "AA:BB:CC:DD:EE:FF" form.
 */
#include "EmulatedRouterPages.h"

#include <QJsonArray>

#include <algorithm>

namespace routerpages {

namespace {

State::Device* findDevice(State& s, const QString& mac)
{
    // Returns a pointer to the device with exactly this MAC, or nullptr, so callers must have
    // normalized the MAC first.
    for (State::Device& d : s.devices) {
        if (d.mac == mac)
            return &d;
    }
    return nullptr;
}

} // namespace

QJsonObject deviceList(Exchange& x)
{
    const State& s = x.state;
    QJsonArray list;
    // BlockUser comes from blacklist membership, not from a field of the device.
    for (const State::Device& d : s.devices)
        list.append(QJsonObject { { "MAC", d.mac },
                                  { "IP", d.ip },
                                  { "HOSTNAME", d.hostname },
                                  { "DeviceRename", d.rename },
                                  { "VENDOR", d.vendor },
                                  { "ONLINE", d.online },
                                  { "BlockUser", s.blacklist.contains(d.mac) ? 1 : 0 },
                                  { "DownMax", d.downMax } });
    // Blocked addresses the router has not seen still show, so they can be unblocked.
    for (const QString& mac : s.blacklist) {
        // Blacklisted MACs with no matching device get an entry with empty texts, offline and no
        // speed limit.
        if (std::none_of(s.devices.cbegin(), s.devices.cend(), [&](const State::Device& d) { return d.mac == mac; }))
            list.append(QJsonObject { { "MAC", mac },
                                      { "IP", QString() },
                                      { "HOSTNAME", QString() },
                                      { "DeviceRename", QString() },
                                      { "VENDOR", QString() },
                                      { "ONLINE", 0 },
                                      { "BlockUser", 1 },
                                      { "DownMax", 0 } });
    }
    return { { "Clientlist", list } };
}

QJsonObject deviceCounts(Exchange& x)
{
    // Counts only devices with a non-empty custom name, while BlockUserNum counts the whole
    // blacklist, unseen addresses included.
    const auto renamed = std::count_if(x.state.devices.cbegin(), x.state.devices.cend(),
                                       [](const State::Device& d) { return !d.rename.isEmpty(); });
    return { { "BlockUserNum", int(x.state.blacklist.size()) }, { "DeviceRenameNum", int(renamed) } };
}

QJsonObject blockAdd(Exchange& x)
{
    const auto mac = normalizedMac(x.arg("MACADDR").value_or(QString()));
    if (!mac)
        return outcome("Blockaddresult", 0);
    // A MAC that is already listed gives 2, not 1, and nothing is added.
    if (x.state.blacklist.contains(*mac))
        return outcome("Blockaddresult", 2);
    x.state.blacklist.append(*mac);
    return outcome("Blockaddresult", 1);
}

QJsonObject blockDelete(Exchange& x)
{
    const auto mac = normalizedMac(x.arg("MACADDR").value_or(QString()));
    // Result 1 comes only when the normalized MAC was on the list; removeAll drops any duplicates
    // together.
    return outcome("Blockdelresult", mac && x.state.blacklist.removeAll(*mac) > 0 ? 1 : 0);
}

// One device's speed limit, block and name. A device the router has not seen can only be blocked or
// unblocked.
QJsonObject deviceConfig(Exchange& x)
{
    State& s = x.state;
    const auto mac = normalizedMac(x.arg("MAC").value_or(QString()));
    if (!mac)
        return outcome("MACConfigresult", 0);
    State::Device* device = findDevice(s, *mac);

    const QString downMax = x.arg("DownMax").value_or(QString());
    // An absent or empty DownMax leaves the limit alone. Any other value must be an integer from 0
    // to 4096, and for an unseen device only 0 passes, as a no-op.
    if (!downMax.isEmpty()) {
        const auto limit = parseInt(downMax);
        if (!limit || *limit < 0 || *limit > 4096 || (!device && *limit != 0))
            return outcome("MACConfigresult", 0);
        if (device)
            device->downMax = *limit;
    }
    // For an unseen device only an empty name passes, which again changes nothing.
    if (auto rename = x.arg("DeviceRename")) {
        if (!device && !rename->isEmpty())
            return outcome("MACConfigresult", 0);
        if (device)
            device->rename = *rename;
    }
    if (auto block = x.arg("BlockUser")) {
        // Accepts "ON"/"OFF" as well as "1"/"0".
        const auto on = parseOnOff(*block, true);
        // A refusal here can follow changes already made in this request; result 0 makes the
        // caller roll those back.
        if (!on)
            return outcome("MACConfigresult", 0);
        // Removing before appending keeps exactly one entry for this MAC whether it is being
        // blocked or unblocked.
        s.blacklist.removeAll(*mac);
        if (*on)
            s.blacklist.append(*mac);
    }
    return { { "MACConfigresult", 1 }, { "ErrorCode", 0 } };
}

QJsonObject deviceRename(Exchange& x)
{
    const auto mac = normalizedMac(x.arg("MAC").value_or(QString()));
    State::Device* device = mac ? findDevice(x.state, *mac) : nullptr;
    const auto name = x.arg("DeviceRename");
    // Needs a known device and a DeviceRename key; an empty name is allowed and clears the custom
    // name.
    if (!device || !name)
        return outcome("DeviceRenameresult", 0);
    device->rename = *name;
    return outcome("DeviceRenameresult", 1);
}

} // namespace routerpages
