#pragma once

#include "ViewController.h"

#include <QList>

#include <memory>

class TapGuard;

class NavigationBar;
class SlideTransition;

// The navigation stack: one screen shown at a time under a navigation bar, push and pop with a short
// slide. The stack owns its screens; a screen popped with animation stays alive until the slide ends.
// A push or pop changes the stack at once; on screen, the transitions run one at a time in the order
// asked for. One asked for while a slide runs first completes that slide; one asked for from an
// appearance hook waits until the running transition has completed, and so does a screen presented
// over the window from such a hook.
//
// While a slide runs the stack takes no taps: presses (and their releases) on its view and bar are
// dropped, so a second quick tap on a button, a row or the back button can no longer open or close a
// second screen. Transitions asked for by code (replies, timers, hooks) still queue as above.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);
    ~NavigationController() override;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Each returns what left the stack; nothing when there was nothing to pop.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    QList<std::shared_ptr<ViewController>> popToViewController(ViewController* controller, bool animated);
    QList<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    // Bottom first.
    QList<std::shared_ptr<ViewController>> viewControllers() const { return m_stack; }
    std::shared_ptr<ViewController> topViewController() const;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    bool isTransitioning() const;
    // Completes a running slide at once.
    void finishTransition();

protected:
    void loadView() override;
    QList<ViewController*> childrenForAppearance() const override;
    void settleTransitions() override { finishTransition(); }
    bool isSettingUpTransition() const override;
    void didLeaveStack() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Transition
    {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        QList<std::shared_ptr<ViewController>> leaving; // popped: detached when the slide ends
        bool push = false;
        bool animated = false;
    };

    void adopt(const std::shared_ptr<ViewController>& controller);
    void enqueue(Transition step);
    void runQueued();
    void run(Transition step);
    void completeTransition(std::unique_ptr<Transition> done);
    void detach(const std::shared_ptr<ViewController>& controller);
    QRect contentFrame() const;
    void layoutViews();

    QList<std::shared_ptr<ViewController>> m_stack;
    NavigationBar* m_bar = nullptr;
    QWidget* m_content = nullptr;
    bool m_barHidden = false;
    std::unique_ptr<SlideTransition> m_slide;
    QList<Transition> m_queue;
    // From a transition's set-up until it has completed.
    bool m_changing = false;
    // The transition whose slide is running.
    std::unique_ptr<Transition> m_sliding;
    // Drops the taps on the stack while a slide runs (see the class comment).
    std::unique_ptr<TapGuard> m_tapGuard;
};
