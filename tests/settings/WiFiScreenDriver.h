#pragma once

#include "FieldTyping.h"
#include "ScreenFixture.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingWiFiViewController.h"

#include <QLabel>
#include <QTest>

// Drives the Wi-Fi settings screen as its user does and reads back what it shows and what the emulated
// router received. Bands are written "<on|off> <name> <password>"; names and passwords hold no space.
namespace wifidriver {

inline EmulatedRouterState::Radio radio(const QString& band)
{
    const QStringList parts = band.split(QLatin1Char(' '));
    EmulatedRouterState::Radio r;
    r.enabled = parts.value(0) == QLatin1String("on");
    r.ssid = parts.value(1);
    r.password = parts.value(2);
    return r;
}

inline QString bandText(const EmulatedRouterState::Radio& r)
{
    return QStringList { r.enabled ? "on" : "off", r.ssid, r.password }.join(QLatin1Char(' '));
}

// The router's two bands; an empty band5 is a router without a 5 GHz radio.
inline void setBands(EmulatedRouter& router, const QString& band24, const QString& band5)
{
    router.update([&](EmulatedRouterState& s) {
        s.wifi24 = radio(band24);
        if (!band5.isEmpty())
            s.wifi5 = radio(band5);
    });
    router.setCapability(QStringLiteral("HAS5G"), !band5.isEmpty());
}

// "2.4 band | 5 band" as the router has them now (the 5 GHz band only with the radio).
inline QString bands(const EmulatedRouter& router)
{
    const EmulatedRouterState s = router.state();
    QString out = bandText(s.wifi24);
    if (router.hasCapability(QStringLiteral("HAS5G")))
        out += QStringLiteral(" | ") + bandText(s.wifi5);
    return out;
}

// The row's cell, scrolled into view when it is not in view.
inline SettingWiFiCell* cellAt(SettingWiFiViewController* screen, int section, int row)
{
    TableView* table = screen->tableView();
    if (!table->cellForRowAtIndexPath({ section, row }))
        table->scrollToRowAtIndexPath({ section, row }, TableView::ScrollPosition::None, false);
    return qobject_cast<SettingWiFiCell*>(table->cellForRowAtIndexPath({ section, row }));
}

// The cell showing the row of that type and band (is2GInfo), or null.
inline SettingWiFiCell* rowCell(SettingWiFiViewController* screen, qint64 type, bool is2GInfo)
{
    const auto model = screen->form().getDataModel(type, is2GInfo);
    const auto& sections = screen->form().dataArray;
    for (int s = 0; s < sections.size(); ++s) {
        for (int r = 0; r < sections[s].size(); ++r) {
            if (sections[s][r] == model)
                return cellAt(screen, s, r);
        }
    }
    return nullptr;
}

inline SettingWiFiCell* switchCell(SettingWiFiViewController* screen, const QString& title)
{
    const auto& sections = screen->form().dataArray;
    for (int s = 0; s < sections.size(); ++s) {
        for (int r = 0; r < sections[s].size(); ++r) {
            if (sections[s][r]->type == WiFiSettingModel::SwitchRow && sections[s][r]->title == title)
                return cellAt(screen, s, r);
        }
    }
    return nullptr;
}

// What the form shows, from its cells: sections joined by " | ", in each the switch as "<title>:on"
// or ":off", then the texts of its fields ("-" for an empty one).
inline QString shownRows(SettingWiFiViewController* screen)
{
    QStringList sections;
    TableView* table = screen->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        QStringList rows;
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            SettingWiFiCell* cell = cellAt(screen, s, r);
            if (!cell) {
                rows.append(QStringLiteral("?"));
                continue;
            }
            if (cell->wifiSwitch()->isVisible()) {
                rows.append(cell->titleLabel()->text() + (cell->wifiSwitch()->isOn() ? ":on" : ":off"));
                continue;
            }
            const QString text = cell->textfield()->text();
            rows.append(text.isEmpty() ? QStringLiteral("-") : text);
        }
        sections.append(rows.join(QLatin1Char(' ')));
    }
    return sections.join(QStringLiteral(" | "));
}

// The "switching off" warning, if one is up: answered with its only button. True when there was one.
inline bool takeOffWarning()
{
    AlertView* alert = ScreenFixture::topAlert();
    if (!alert || alert->message() != QStringLiteral("关闭无线网络会导致设置无法上网，要继续吗？"))
        return false;
    if (alert->numberOfButtons() != 1 || alert->buttonTitleAtIndex(0) != QStringLiteral("知道了"))
        return false;
    return ScreenFixture::answerAlert(0);
}

// One user action: a switch tapped by its row title ("merge" for the merge row), or a field's text
// replaced and the keyboard's "完成" tapped: "name=", "pwd=" (the first band: 2.4 GHz or merged),
// "name5=", "pwd5=". True when the "switching off" warning followed (it is answered).
inline bool act(SettingWiFiViewController* screen, const QString& action)
{
    const qsizetype eq = action.indexOf(QLatin1Char('='));
    if (eq < 0) {
        const QString title = action == QLatin1String("merge") ? SettingWiFiCell::TwoInOneTitle : action;
        SettingWiFiCell* cell = switchCell(screen, title);
        if (!cell) {
            qWarning("no switch row titled %s", qPrintable(title));
            return false;
        }
        QTest::mouseClick(cell->wifiSwitch(), Qt::LeftButton);
        QCoreApplication::processEvents();
        return takeOffWarning();
    }
    const QString field = action.left(eq);
    const bool is2G = !field.endsWith(QLatin1Char('5'));
    const qint64 type
        = field.startsWith(QLatin1String("name")) ? WiFiSettingModel::NameRow : WiFiSettingModel::PasswordRow;
    SettingWiFiCell* cell = rowCell(screen, type, is2G);
    if (!cell) {
        qWarning("no field for %s", qPrintable(action));
        return false;
    }
    typeInto(cell->textfield(), action.mid(eq + 1));
    // Done, on the bar above the keyboard.
    QTest::mouseClick(cell->textfield()->finish(), Qt::LeftButton);
    return false;
}

// The pairs of every "wirelesssetup.asp?" set the router received, "KEY=value", without the action.
inline QStringList setPairs(const EmulatorServer& server)
{
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestsFor(QStringLiteral("wirelesssetup.asp"))) {
        if (request.value(QStringLiteral("action")) != QLatin1String("set"))
            continue;
        for (const auto& [key, value] : request.pairs()) {
            if (key != QLatin1String("action"))
                out.append(key + QLatin1Char('=') + value);
        }
    }
    return out;
}

inline int setRequests(const EmulatorServer& server)
{
    int count = 0;
    for (const EmulatorServer::Request& request : server.requestsFor(QStringLiteral("wirelesssetup.asp")))
        count += request.value(QStringLiteral("action")) == QLatin1String("set") ? 1 : 0;
    return count;
}

} // namespace wifidriver
