#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class NavigationController;
class NavigationItem;
class Window;

// The platform's screen controller: a root view made on first use, the appearance calls in the
// platform's order, a navigation item, and modal presentation.
//
// Screens are shared-owned: make them with std::make_shared. The navigation stack, the window and every
// pending callback made with after() hold a reference, so a popped screen whose work is still pending
// stays alive until that work has run.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController>
{
    Q_OBJECT
public:
    ViewController();
    ~ViewController() override;

    // Null when the screen is not shared-owned (made on the stack in a test, say).
    std::shared_ptr<ViewController> sharedFromThis();

    // Made by loadView(), followed by viewDidLoad(), on first use.
    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }

    QString title() const;
    void setTitle(const QString& title);
    NavigationItem* navigationItem() const { return m_navigationItem.get(); }
    NavigationController* navigationController() const;

    // The class name without namespaces ("SettingWiFiViewController"): names page views.
    QString className() const;

    // Full-screen modal presentation over the window's current screen.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this screen presented, or else this screen (or the navigation stack holding it)
    // when it was presented.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }

    // Runs fn after ms on the Scheduler, keeping the screen alive until it has run.
    void after(int ms, std::function<void()> fn);

    // Wraps a callback so that it holds this screen until the callback has run and been released, as
    // after() does for delays: the reply to a request of a screen that was popped meanwhile still finds
    // the screen alive. Wrap every success and failure callback of a request a screen sends; a network
    // or timer callback never relies on a bare `this` otherwise. A screen that is not shared-owned gets
    // no hold, so screens are always made with std::make_shared.
    template<class F> auto keepAlive(F fn)
    {
        return [self = sharedFromThis(), fn = std::move(fn)](auto&&... args) mutable {
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

    // Appearance driver, called by the containers and the window. Repeated calls for the same
    // direction are ignored, so each hook runs once per transition.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Between viewWillAppear and viewWillDisappear.
    bool isVisible() const;

    // True from the moment the screen is pushed, presented or made a window's root until it leaves that
    // place again: popped (at once, not when the slide ends), its presentation dismissed, its stack
    // dismissed or gone, replaced as the window's root. A screen that is not on its stack shows nothing.
    bool isOnStack() const;

protected:
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    // Controllers whose views show inside this one's and follow its appearance (a stack's top screen).
    virtual QList<ViewController*> childrenForAppearance() const { return {}; }
    // Runs before this controller's own appearance changes: containers complete a running slide so
    // their children's calls stay in order.
    virtual void settleTransitions() { }
    // True while this container runs the appearance hooks of a transition of its own: the window's
    // presentations and dismissals wait for it (a screen presented from a pushed screen's hook shows
    // once the push has completed). Such a container calls transitionSettled() when it has.
    virtual bool isSettingUpTransition() const { return false; }
    void transitionSettled();
    // Runs once each time the screen leaves its place (see isOnStack()); a stack passes it on to its
    // screens. The screen may still be alive, held by its pending work.
    virtual void didLeaveStack() { }

    // For loadView() overrides.
    void setView(QWidget* view);

private:
    friend class NavigationController;
    friend class Window;

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    // Called by the stack and the window when the screen takes a place or leaves it.
    void joinStack() { m_leftStack = false; }
    void leaveStack();

    QPointer<QWidget> m_view;
    std::unique_ptr<NavigationItem> m_navigationItem;
    QPointer<NavigationController> m_navigationController;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_isPresented = false;
    bool m_isWindowRoot = false;
    bool m_leftStack = false;
};
