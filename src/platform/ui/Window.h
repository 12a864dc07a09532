#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class SlideTransition;
class TapGuard;
class ViewController;

// The phone-sized top-level window. It holds the root screen, screens presented over it, views added
// on top (guide pages, adverts) and, above all of them, the overlay layers: progress overlay, alerts
// and toasts. Its width and height are the W and H of the screens' proportional layouts.
//
// While a present or dismiss slide runs, its screens take no taps, as a navigation stack's do during
// its slides: a second quick tap on a presented screen's back button cannot reach the screen being
// uncovered beneath it.
class Window final : public QWidget
{
    Q_OBJECT
public:
    enum class StatusBarStyle { Default, LightContent };
    // Stacking order of the overlay layers, lowest first. Keyboard holds the editing field's input and
    // accessory views.
    enum class OverlayLevel { Keyboard = 0, Progress = 1, Alert = 2, Toast = 3 };

    // An empty size takes the WindowSize setting (375 x 667 by default).
    explicit Window(const QSize& size = {});
    ~Window() override;

    // The window that was last made key; progress overlays, alerts and toasts appear on it.
    static Window* keyWindow();
    // The key window's size, or the configured window size when there is none yet.
    static QSize screenSize();
    // The window showing this screen, if any.
    static Window* containing(ViewController* controller);

    // App-wide, like the phone's status bar; screens choose light text on dark bars.
    static void setStatusBarStyle(StatusBarStyle style);
    static StatusBarStyle statusBarStyle();

    void setRootViewController(std::shared_ptr<ViewController> controller);
    std::shared_ptr<ViewController> rootViewController() const { return m_root; }
    // The screen on top: the last presented one, else the root.
    std::shared_ptr<ViewController> topViewController() const;
    void makeKeyAndVisible();
    // Runs work on the turn of the event loop after the window's first paint (at once on the next
    // turn when it has been painted): set-up that nothing on the first screen needs waits there.
    void afterFirstPaint(std::function<void()> work);
    bool hasBeenPainted() const { return m_painted; }

    // Adds a view above the screens and below the overlay layers, keeping its geometry.
    void addSubview(QWidget* view);
    // Adds one of the overlay layers; it always covers the whole window.
    void addOverlayLayer(QWidget* layer, OverlayLevel level);
    // Puts the overlay layers back on top, in their order.
    void raiseOverlayLayers();
    // Finds an overlay layer by object name.
    QWidget* overlayLayer(const QString& objectName) const;

    bool isTransitioning() const;
    void finishTransition();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ViewController;

    struct Presentation
    {
        QPointer<ViewController> presenter;
        std::shared_ptr<ViewController> controller;
    };
    // What a present or dismiss does on screen. The presentations list changes at once; the changes
    // run one at a time, in the order asked for, so one asked for from an appearance hook or while a
    // change is being set up waits until the running one has completed; one whose screens include a
    // stack in the middle of its own transition's hooks waits for that transition too.
    struct Change
    {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        QList<Presentation> leaving;
        std::function<void()> completion;
        bool presenting = false;
        bool animated = false;
    };

    void present(ViewController* presenter, std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion);
    void dismiss(ViewController* controller, bool animated, std::function<void()> completion);
    void enqueue(Change change);
    void runQueued();
    void run(Change change);
    void completeChange(std::unique_ptr<Change> done);
    void firstPainted();
    bool isOnAScreen(const QWidget* widget) const;

    std::shared_ptr<ViewController> m_root;
    QList<Presentation> m_presentations;
    std::unique_ptr<SlideTransition> m_slide;
    QList<Change> m_queue;
    // From a change's set-up to the return of its completion.
    bool m_changing = false;
    // The change whose slide is running.
    std::unique_ptr<Change> m_sliding;
    bool m_painted = false;
    QList<std::function<void()>> m_afterFirstPaint;
    // Watches the application's paint events until the first one inside this window.
    QPointer<QObject> m_paintWatch;
    // Drops the taps on the screens while a present or dismiss slide runs.
    std::unique_ptr<TapGuard> m_tapGuard;
};
