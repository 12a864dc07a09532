#pragma once

#include "app/rows/WiFiSettingModel.h"
#include "service/net/QueryParams.h"
#include "service/records/router/WirelessParamModel.h"

#include <QList>
#include <QString>

#include <memory>

// What the Wi-Fi settings screen shows and sends, without widgets: the router's two radios (2.4 GHz
// and 5 GHz) as loaded, the working copies behind the rows, the switch states, the rows themselves and
// the rules for checking and sending them. "KNewDevicelist" is passed in by the caller, read afresh at
// each use.
//
// Three records come from the one "retWlanInfo" reply and never share state: originalWirelessData is
// the router as loaded and never changes; wirelessData backs the 2.4 GHz and 5 GHz rows,
// twoInOnewirelessData the merged rows. Passwords are kept Base64 as the router sends them and shown
// decoded (one that does not decode shows empty).
//
// The form, section by section (each row 51 high, the merge row 81):
//
//   section   rows                                        present when
//   merge     switch "双频(2.4/5G)二合一" with its hint    "KNewDevicelist"
//   2.4 GHz   switch "2.4G Wi-Fi"; name, password         not merged; name and password while 2.4 GHz is on
//   5 GHz     switch "5G Wi-Fi"; name, password           not merged and the router reports "SSID_5G"; name
//                                                         and password while 5 GHz is on
//   merged    switch "Wi-Fi"; name, password              merged; name and password while its radio is on
//
// The 5 GHz keys go with a save for a router with a 5 GHz radio ("HAS5G" 1) whose band the form shows:
// merged, or with the 5 GHz section. A radio the router does not name ("HAS5G" 1 without "SSID_5G")
// has no rows, so it is neither checked nor sent and keeps its settings; the form then saves as for a
// router with 2.4 GHz alone. A 5 GHz name without the radio is shown but neither checked nor sent.
//
// The 5 GHz name shows "<name>_5G" while it equals the 2.4 GHz name, and that suffix is then saved like
// an edit. The first-band rows are the name and password rows of the merged section while merged, else
// of the 2.4 GHz section (is2GInfo); the 5 GHz rows the others.
//
// A switch change writes the rows still shown back into their record (refreshWifiInfo) before the form
// is rebuilt, so edits and the eye's state survive switching a band off and on again. A band that is
// off is always sent with the values loaded, never with what its rows held: switching a band off keeps
// its name and password on the router.
struct SettingWiFiForm final
{
    using Row = std::shared_ptr<WiFiSettingModel>;
    using Section = QList<Row>;

    WirelessParamModel originalWirelessData;
    WirelessParamModel wirelessData;
    WirelessParamModel twoInOnewirelessData;
    // A load gave the three records; until then nothing may be sent.
    bool loaded = false;

    bool isTwoInOne = false;
    bool isSwitch2GOn = false;
    bool isSwitch5GOn = false;
    bool isSwitchTwoinOneOn = false;
    bool initSwitch2GOn = false;
    bool initSwitch5GOn = false;
    bool initSwitchTwoinOneOn = false;
    // The password of that section is hidden; carried across rebuilds.
    bool initShow2GPwd = true;
    bool initShow5GPwd = true;
    bool initShowTwoinOnePwd = true;
    // Set by a switch change, cleared by the next write-back.
    bool isTwoInOneChange = false;
    bool isTwoInOneWifiChange = false;
    bool isShow2GPwdChange = false;
    bool isShow5GPwdChange = false;

    QList<Section> dataArray;

    // The records of a "retWlanInfo" reply and the loaded switch states; nothing is rebuilt yet.
    void load(const WirelessParamModel& record);
    // Opens merged when "KNewDevicelist" is set and both bands have the same name, password and state;
    // then takes the loaded switch states and rebuilds.
    void initWiFiInfo(bool newDevicelist);
    // Builds dataArray from the records and switch states.
    void updateWifiInfo(bool newDevicelist);
    // The first row, in section then row order, of that type and band; null when there is none.
    Row getDataModel(qint64 type, bool is2GInfo) const;

    // Switch changes. Each flips its state and returns whether the "switching off" warning is due:
    // merged with the merged radio off, or separate with both bands off. The caller then runs
    // refreshWifiInfo().
    bool netTwoInOneSelectBtn();
    bool netTwoInOneWiFiSelectBtn();
    bool net2GWiFiSelectBtn();
    bool net5GWiFiSelectBtn();
    // Writes the shown rows back into their records, clears the change markers and rebuilds.
    void refreshWifiInfo(bool newDevicelist);

    // The message of the first check a save fails, in order: first band, 5 GHz band (its rows sent,
    // not merged, 5 GHz on), equal names with different passwords (while 5 GHz is sent), nothing
    // changed. Empty when the form may be sent.
    QString saveCheck(bool newDevicelist) const;
    // The form would send what the router already has.
    bool isUnchanged() const;
    // "STATUS", "SSID", "PASSWORD" and, while sends5G(), "STATUS_5G", "SSID_5G", "PASSWORD_5G";
    // passwords in plain text.
    QueryParams saveSubmitParam() const;

    // The router reports a 5 GHz radio ("HAS5G" reads 1).
    bool has5G() const;
    // The router reports a 5 GHz name: the form has a 5 GHz section while not merged.
    bool shows5G() const;
    // The save carries the 5 GHz keys: a 5 GHz radio whose band the form shows (merged or separate).
    bool sends5G() const;
    // The first band is on: the merged radio while merged, else the 2.4 GHz band.
    bool firstBandOn() const;
    bool secondBandOn() const;
};
