#pragma once

#include <QString>

class QTextField;

// What a Wi-Fi form row (SettingWiFiCell) tells its screen. Held without ownership; every operation
// is optional, so a screen overrides only those it needs.
class SettingWiFiCellDelegate
{
public:
    virtual ~SettingWiFiCellDelegate() = default;

    // The row's field began or ended editing.
    virtual void comeTextFieldDidBeginEditing(QTextField* textField) { (void)textField; }
    virtual void cometextFieldDidEndEditing(QTextField* textField) { (void)textField; }

    // A switch was flipped, told by the row's title; the row itself keeps its old isBtnSelect, the
    // screen flips its own state and rebuilds its rows.
    virtual void netTwoInOneSelectBtn() { } // "双频(2.4/5G)二合一"
    virtual void net2GWiFiSelectBtn() { } // "2.4G Wi-Fi"
    virtual void net5GWiFiSelectBtn() { } // "5G Wi-Fi"
    virtual void visitorNetworkSelectBtn() { } // "访客网络"
    virtual void netTwoInOneWiFiSelectBtn() { } // "Wi-Fi"

    // Only while "KNewDevicelist" is set, for rows with isSyn2GSSID or isSyn2GPWD: the text the field
    // will hold once the edit under way is applied ("" when it is cleared). The name rows also report
    // the field's text after each applied edit.
    virtual void cometextFieldChangeNameEditing(const QString& text) { (void)text; }
    virtual void cometextFieldChangePWDEditing(const QString& text) { (void)text; }
};
