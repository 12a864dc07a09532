#pragma once

#include "TestEnvironment.h"
#include "app/BaseViewController.h"
#include "app/HomeScreen.h"
#include "platform/ui/ProgressHUD.h"

#include <QString>

#include <memory>
#include <optional>

class AlertView;
class BaseNavigationController;
class EmulatedCloud;
class EmulatedRouter;
class HeldReply;
class Window;

// Stands for the home screen at the root of the stack: the kit's ways home find it by HomeScreen.
class HomeStandIn final : public BaseViewController, public HomeScreen
{
    Q_OBJECT
public:
    void refreshViewController() override { ++refreshes; }
    int refreshes = 0;
};

// What a screen test of any feature stands on: a fresh TestEnvironment with the emulated demo router
// installed, and a window whose navigation stack holds a home stand-in, over which the screen under
// test is pushed. It links the kit and the service only: a test links its own feature beside it. Make
// it in init() and drop it in cleanup(); it waits for every request to be answered before it goes, so
// no reply outlives its emulator.
class ScreenFixture final
{
public:
    ScreenFixture();
    ~ScreenFixture();

    TestEnvironment& env() { return *m_env; }
    EmulatorServer& server() { return m_env->emulator(); }
    EmulatedRouter& router() { return *m_router; }
    Window* window() const { return m_window.get(); }
    BaseNavigationController* nav() const { return m_nav.get(); }
    HomeStandIn* home() const { return m_home.get(); }

    // The demo cloud on the same emulator, its relay reaching the demo router and the relay-only one;
    // made and installed on first use, so a test that never asks has no cloud paths at all.
    EmulatedCloud& cloud();
    // The emulated router counts the app's loopback address as signed in as administrator, as after
    // a sign-in on its own network. The app's own state (AppState) is the test's to set.
    void signInRouter();
    // The app manages the router, signed in as administrator with the name and password the store keeps
    // for it, when the router restarts outside the app, as a power cut does: the page the app meets it
    // with (the home's re-read of the signal mode) goes unanswered, then the router is back, nobody
    // signed in. The sign-in is due again, and the next page that needs it waits for it; held holds back
    // the router's answer to that sign-in. listedAs: the router's MAC as the app holds it and the store
    // keeps its row (the cloud's way of writing it, say); by default as the router writes it.
    void signInDueAgain(HeldReply& held, const QString& listedAs = QString());
    // Creates the store's three files (router information, members, backups).
    static void openStore();

    // Pushes the screen over home, without a slide, and lays the window out.
    void show(const std::shared_ptr<BaseViewController>& screen);
    // The screen on top of the stack.
    ViewController* top() const;
    // Names of the stack's screens, bottom first, by class name ("HomeStandIn", ...).
    QStringList stack() const;

    // Taps the top screen's navRightButton; false when it has none.
    bool tapNavRightButton();
    // Taps the bar's back button through the window, where the finger lands, so that whatever covers
    // it there takes the tap, then lets the slide end; false when the bar shows no back button.
    bool tapBack();
    // The newest alert on the window, or null.
    static AlertView* topAlert();
    // Taps button index of the newest alert; false when there is none.
    static bool answerAlert(int index);
    // What the progress overlay shows: "" when it is hidden.
    static QString hudStatus();
    static std::optional<ProgressHUD::Style> hudStyle();
    // Every spinner left on the window, whoever showed it: the progress overlay's status, each loading
    // overlay's text, each attached overlay's text ("" when it has none). Empty when none is up.
    QStringList spinners() const;

    // Advances the virtual clock and lets queued work and replies run.
    void advance(int ms);
    // Lets replies arrive and queued work run, until no request is left open.
    void settle();

    // Saves build/screens/<screen>-<state>.png of the window.
    QString saveScreen(const QString& screen, const QString& state);

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
    std::unique_ptr<EmulatedCloud> m_cloud;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<HomeStandIn> m_home;
    std::shared_ptr<BaseNavigationController> m_nav;
};
