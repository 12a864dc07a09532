#pragma once

#include <QList>
#include <QString>

#include <functional>

class TourDriver;

// One stop of the tour: what the user does to get there, the screen that must then be on top, and how
// the user leaves it.
struct TourStop
{
    enum class Leave {
        Back, // the back button returns to the screen the stop started from
        Stay, // the next stop starts here
    };
    QString screen; // class name of the screen on top once it has loaded
    std::function<bool(TourDriver&)> go; // the taps; false when something to tap was missing
    Leave leave = Leave::Back;
    // Where the app's own timers set the pace (the one-key check, the speed test): what the stop waits
    // for once loaded; false when it did not come.
    std::function<bool(TourDriver&)> finish = {};
    // What it shows comes from a load it starts, from the router or the cloud: the fault pass opens it
    // too. Not so for a screen that shows what the app holds (a form, a menu) or only refreshes it.
    bool loads = true;
    // A screen that reports a failed load in its own rows rather than by a message: the text it shows.
    QString failedText = {};
    // It reads a page the router answers whoever asks: a lapsed sign-in leaves it what it shows.
    bool openPage = false;
};

namespace tour {

// The demo phone account the tour signs in with.
inline const QString kPhone = QStringLiteral("13800000001");
inline const QString kPassword = QStringLiteral("vestaro2024");

// On the router's admin login: types password into the empty password field and taps "登 录".
bool adminSignIn(TourDriver& tour, const QString& password);

// First run to the home screen: launch, skip the guide, sign in to the cloud.
QList<TourStop> start();
// Everything the home of the local demo router opens: the module grid, the settings hub with all its
// rows, the user centre with all its rows. Ends on the home.
QList<TourStop> fromHome();
// From the home: the device list, one device's detail saved as it stands, back on the list, then home.
QList<TourStop> deviceSave();
// The router switcher to the relay-only router and its device list, back to the local router, the
// one-key check to its score, the speed test to its result, and the logout to the login screen.
QList<TourStop> finale();

// A screen visited under a fault: the way there from the home, taken while all is well, and the stop.
struct FaultVisit
{
    QList<TourStop> way;
    TourStop stop;
};
// Every stop of fromHome() that loads from the router or the cloud, with its way from the home.
QList<FaultVisit> faultVisits();

// The module cells the home grid shows for the demo router, in order, with the screen each opens.
struct ModuleCell
{
    int cell;
    QString screen;
    bool loads;
    QString failedText;
    bool openPage;
    std::function<bool(TourDriver&)> finish;
};
QList<ModuleCell> moduleCells();

} // namespace tour
