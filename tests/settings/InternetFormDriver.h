#pragma once

#include "FieldTyping.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "app/LoadingProgress.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "settings/InternetFormViewController.h"
#include "settings/ManageLoginTableViewCell.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

// Drives an Internet connection form (the settings screen's or the wizard's) as its user does, and reads
// back what it shows and what the emulated router received.
namespace internetdriver {

// The router's WAN settings from "TYPE ip mask gateway dns1 dns2" ("-" for an empty value, "_" for a
// space in one); the PPPoE account and password stay as they were.
inline void setWan(EmulatedRouter& router, const QString& wan)
{
    const QStringList parts = wan.split(QLatin1Char(' '));
    const auto part = [&](int i) {
        const QString text = parts.value(i);
        return text == QLatin1String("-") ? QString() : QString(text).replace(QLatin1Char('_'), QLatin1Char(' '));
    };
    router.update([&](EmulatedRouterState& s) {
        s.wan.type = part(0);
        s.wan.ip = part(1);
        s.wan.subnetMask = part(2);
        s.wan.gateway = part(3);
        s.wan.dns1 = part(4);
        s.wan.dns2 = part(5);
    });
}

// The form's load as a table row names it: "no answer" drops the connection; otherwise the answer is
// held back in held, after the router dropped every sign-in for "signed out".
inline void holdTheLoad(ScreenFixture& fixture, HeldReply& held, const QString& load)
{
    if (load == QLatin1String("signed out"))
        fixture.router().signOutAll();
    if (load == QLatin1String("no answer")) {
        fixture.server().setFault("networktype.asp", { 0, 0, std::nullopt, true });
    } else {
        const EmulatorServer::Handler real = fixture.router().handler();
        fixture.server().setHandler("networktype.asp", held.firstOf(real, real));
    }
}

// The row's cell, scrolled into view when it is not in view.
inline ManageLoginTableViewCell* cellAt(InternetFormViewController* screen, int section, int row)
{
    TableView* table = screen->tableView();
    if (!table->cellForRowAtIndexPath({ section, row }))
        table->scrollToRowAtIndexPath({ section, row }, TableView::ScrollPosition::None, false);
    return qobject_cast<ManageLoginTableViewCell*>(table->cellForRowAtIndexPath({ section, row }));
}

// The cell of form row n (0 is the picker), whatever section it is in.
inline ManageLoginTableViewCell* formCell(InternetFormViewController* screen, int n)
{
    TableView* table = screen->tableView();
    for (int s = 0, seen = 0; s < table->numberOfSections(); ++s) {
        const int rows = table->numberOfRowsInSection(s);
        if (n < seen + rows)
            return cellAt(screen, s, n - seen);
        seen += rows;
    }
    return nullptr;
}

// What the form shows, from its cells: sections joined by " | ", in each the rows' texts ("-" for an
// empty one, "_" for a space in one).
inline QString shownRows(InternetFormViewController* screen)
{
    QStringList sections;
    TableView* table = screen->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        QStringList rows;
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            ManageLoginTableViewCell* cell = cellAt(screen, s, r);
            QString text = cell ? cell->content()->text() : QStringLiteral("?");
            rows.append(text.isEmpty() ? QStringLiteral("-") : text.replace(QLatin1Char(' '), QLatin1Char('_')));
        }
        sections.append(rows.join(QLatin1Char(' ')));
    }
    return sections.join(QStringLiteral(" | "));
}

// Replaces form row n's text as the user would: a tap, select all, then the new text committed.
inline void replaceText(InternetFormViewController* screen, int n, const QString& text)
{
    ManageLoginTableViewCell* cell = formCell(screen, n);
    QVERIFY(cell);
    typeInto(cell->content(), text);
}

// Taps the picker row; the action sheet it opens, or null.
inline ActionSheet* openPicker(InternetFormViewController* screen)
{
    ManageLoginTableViewCell* cell = formCell(screen, 0);
    if (!cell)
        return nullptr;
    QTest::mouseClick(cell->btnLebel(), Qt::LeftButton);
    return ActionSheet::current();
}

// Picks button index of the picker's sheet ("actionSheetButton<index>") and lets the sheet go.
inline void pick(ScreenFixture& fixture, InternetFormViewController* screen, int index)
{
    ActionSheet* sheet = openPicker(screen);
    QVERIFY(sheet);
    QAbstractButton* button = sheet->findChild<QAbstractButton*>(QStringLiteral("actionSheetButton%1").arg(index));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    fixture.advance(ActionSheet::SlideMs);
}

// The text of the loading overlay over the stack, or "" when there is none.
inline QString overlayText(QWidget* host)
{
    const QPointer<LoadingProgress> overlay = host->findChild<LoadingProgress*>();
    return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
}

// The pairs of every request of that page and action the router received, "KEY=value", without the
// action.
inline QStringList sentPairs(const EmulatorServer& server, const QString& page, const QString& action)
{
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestsFor(page)) {
        if (request.value(QStringLiteral("action")) != action)
            continue;
        for (const auto& [key, value] : request.pairs()) {
            if (key != QLatin1String("action"))
                out.append(key + QLatin1Char('=') + value);
        }
    }
    return out;
}

inline int requests(const EmulatorServer& server, const QString& page, const QString& action)
{
    int count = 0;
    for (const EmulatorServer::Request& request : server.requestsFor(page))
        count += request.value(QStringLiteral("action")) == action ? 1 : 0;
    return count;
}

} // namespace internetdriver
