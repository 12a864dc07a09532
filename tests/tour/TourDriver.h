#pragma once

#include "FakeEchoHost.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "emulator/SpeedTestPages.h"
#include "shell/AppDelegate.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;
class TableView;
class ViewController;

// The whole app as it starts, on the emulated demo router, demo cloud, relay and speed-test pages, driven
// through its window as a person would: taps on what is visible, the way back by the bar's back button.
// Between steps the app is let run (replies in, echo requests answered, the virtual clock on in small
// steps) until nothing is left to wait for.
//
// While it runs it notes every message the app puts up (an error or success overlay, an alert, a toast,
// a failed-load page), so a step can tell how many the user saw.
class TourDriver final
{
public:
    // What the router and the cloud do wrong, on every page and path, while a fault is set.
    enum class Fault {
        None,
        TimeOut, // no answer at all
        ServerError, // HTTP 500
        Garbage, // 200 with a body that is no reply
        Dropped, // the connection closes in the middle of the reply
        SignedOut, // the router answers every page with "ALREADYLOGIN" 0
    };

    // realTime: the app's delays take their real time (the benchmark); else the virtual clock runs them.
    explicit TourDriver(bool realTime = false);
    ~TourDriver();

    TestEnvironment& env() { return *m_env; }
    EmulatorServer& server() { return m_env->emulator(); }
    EmulatedRouter& router() { return m_router; }
    EmulatedCloud& cloud() { return m_cloud; }
    Window* window() const { return m_delegate ? m_delegate->window() : nullptr; }

    // Starts the app as main() does, past the first paint.
    bool launch();

    // The screen the user sees: the top of the front-most navigation stack, or a presented screen.
    ViewController* current() const;
    QString currentName() const;
    // Names of the front-most stack, bottom first.
    QStringList stack() const;

    // What still shows the app at work: a loading overlay, an attached HUD, a turning loading view or the
    // progress overlay's spinner; empty when none does.
    QString busy() const;
    // Lets the app run until no request is open and nothing is busy for a few steps in a row, or the
    // budget of virtual time is spent. False when the budget ran out.
    bool settle(int budgetMs = 60000);
    // Lets the app run until done() holds or the budget of virtual time is spent; whether it holds.
    bool waitFor(const std::function<bool()>& done, int budgetMs);
    // Lets the app run for ms of virtual time, whatever it does.
    void run(int ms);

    // A visible button whose text is text, in the window; null when none.
    QAbstractButton* button(const QString& text) const;
    QAbstractButton* buttonNamed(const QString& objectName) const;
    // Taps a widget as a finger would, then lets the app run one step.
    void tap(QWidget* widget);
    // Taps the visible button of that object name; false when none shows.
    bool tapNamed(const QString& objectName);
    // Taps the row of a visible table whose title reads (else holds) text; false when none does.
    bool tapRow(const QString& text);
    // A finger swipe from right to left across a full-screen pager.
    void swipeToNextPage();
    // Taps the bar's back button of the current screen; false when it shows none.
    bool back();
    // Taps button index of the newest alert; false when there is none.
    bool answerAlert(int index);

    // Messages noted so far, as "error:<text>" and "success:<text>" (the progress overlay),
    // "alert:<title>/<message>", "toast:<text>", "page:<text>" (a failed-load page).
    QStringList messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }
    // An error or success overlay or a toast is up (they go by themselves).
    bool messageShowing() const;
    // A visible label of the current screen holds text.
    bool showsText(const QString& text) const;

    // Saves build/screens/tour/<name>.png of the window.
    QString saveScreen(const QString& name);

    // The router's own pages asked for since the log was cleared, by name, in order ("alreadylogin.asp").
    QStringList routerPages() const;
    // The requests since the log was cleared that carried secret, as it is or in Base64, under any name:
    // "<path> <key>" each ("<path> body" for a body).
    QStringList carrying(const QString& secret) const;

    void setFault(Fault fault);
    Fault fault() const { return m_fault; }

    // One request to each of these paths ("/alreadylogin.asp") stays open while the test holds its reply
    // back (HeldReply): the steps do not wait for it, and settle() counts the app quiet with only it open.
    // Empty again once the test has let them go.
    void holdOpen(const QStringList& paths) { m_heldPaths = paths; }
    // Every request the app sent has been answered, but for the ones held open.
    bool answeredButHeld() const;

    // The network the phone is on, as the system tells the app: the phone joins the Wi-Fi named name
    // (its router answers at the router address), or drops to mobile data. Before launch it is where the
    // app starts; once the app runs, it hears of the change at once, as from the system.
    void joinWifi(const QString& name);
    void joinMobileData();

    // Real time only: when the app last became quiet, in ms since the driver was made.
    qint64 quietSince() const { return m_quietSince; }
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    void step(int ms);
    void watch();
    void answerEcho();

    std::unique_ptr<TestEnvironment> m_env;
    EmulatedRouter m_router;
    EmulatedCloud m_cloud;
    SpeedTestPages m_speedTest;
    std::unique_ptr<FakeEchoHost> m_echo;
    std::unique_ptr<AppDelegate> m_delegate;
    int m_echoAnswered = 0;
    bool m_realTime = false;
    Fault m_fault = Fault::None;
    QStringList m_heldPaths;
    int m_stepMs = 100;
    int m_replyWaitMs = 10000;
    QElapsedTimer m_clock;
    qint64 m_quietSince = 0;

    QStringList m_messages;
    QString m_lastHud;
    QString m_lastToast;
    QList<QPointer<QWidget>> m_seenAlerts;
    QList<QPointer<QWidget>> m_seenPages;
};
