#pragma once

#include <QString>

#include <optional>

// A router's MAC as text is written several ways for one router: "02:5A:7E:31:C4:10" on its own pages,
// "02-5A-7E-31-C4-10", "025A7E31C410" or lower case in the cloud's list. Whether two texts name the same
// router is decided on the twelve hex digits, case and separators ignored. A text that holds no MAC is
// compared as it stands.
//
// This is for deciding who a router is (which router answers, which router a page, a chain or a mark
// belongs to). The local store keys its rows on the text as it was stored, and the router list and the
// switcher match entries exactly: those stay as they are.
class RouterMac final
{
public:
    RouterMac() = delete;

    // The twelve hex digits in upper case, separators (":", "-", ".", spaces) dropped; the text itself when
    // what is left is not twelve hex digits.
    static QString key(const QString& mac);
    static bool same(const QString& a, const QString& b);
    // Two absent MACs are the same (no router known either way); absent and present never are.
    static bool same(const std::optional<QString>& a, const std::optional<QString>& b);
};
