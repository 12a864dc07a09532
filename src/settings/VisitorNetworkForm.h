#pragma once

#include "app/rows/WiFiSettingModel.h"
#include "service/net/QueryParams.h"
#include "service/records/router/VisitorModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What the guest network screen shows and sends, without widgets: the last valid load, the switch as
// the router has it and as the user set it, the rows (SettingWiFiCell rows, each 51 high) and the rules
// for checking and sending them.
//
//   section   rows                                          shown
//   0         switch "访客网络"                              always
//   1         name "WiFi名称", password "WiFi密码" (hidden)    while the switch is on
//
// The password row shows the router's Base64 password decoded, or the text as received when it does
// not decode to a non-empty text. The rows are made by a load only: switching keeps what was typed.
//
// What a save sends:
//
//   switch   "STATUS"   "SSID"                      "PASSWORD"
//   on       "ON"       the name row                the password row, plain
//   off      "OFF"      the name as loaded          the password as its row first showed it
//
// A network switched off keeps what the router has: edits made while it was on are not sent unchecked
// with it, and a key the load did not carry is left out.
struct VisitorNetworkForm final
{
    using Row = std::shared_ptr<WiFiSettingModel>;
    using Section = QList<Row>;

    static inline const QString SwitchTitle = QStringLiteral("访客网络");

    // The last load whose sign-in held.
    std::optional<VisitorModel> visitorModel;
    bool isInitVisitorSwitchOn = false;
    bool isVisitorSwitchOn = false;
    QList<Section> temp;

    // The password as its row shows it; null when the load had none.
    static QString shownPassword(const ReplyValue& password);

    // A reply with a valid sign-in: takes the record, the switch by its status (1 on, 0 off, anything
    // else leaves it) and rebuilds the rows.
    void load(const VisitorModel& record);
    void buildRows();
    Row switchRow() const;
    Row nameRow() const;
    Row passwordRow() const;

    // The message of the first check the name and password rows fail; empty when they may be sent.
    QString saveCheck() const;
    QueryParams saveParams() const;
};
