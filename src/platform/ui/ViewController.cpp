/*
 * Implements the screen controller's lifecycle. view() builds the root view once, through the
 * overridable loadView() and then viewDidLoad(). The appearance pair moves a four-state value
 * forward and passes each step to childrenForAppearance(). Presenting and dismissing are handed to
 * the Window that contains the screen. after() and leaveStack() take a shared hold, so that
 * delayed work and the leave hook run while the screen is still alive, and m_leftStack, reset by
 * joinStack() and set by leaveStack(), gates isOnStack().
 */
#include "ViewController.h"

#include "NavigationController.h"
#include "NavigationItem.h"
#include "Window.h"
#include "platform/Scheduler.h"

#include <QDebug>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

// The item is made at construction, so title() and setTitle() always have one to forward to.
ViewController::ViewController()
    : m_navigationItem(std::make_unique<NavigationItem>())
{ }

ViewController::~ViewController()
{
    if (m_view) {
        // Freed later: a screen often goes away from a click handler inside its own view.
        m_view->hide();
        // Once detached, the widget can no longer be deleted along with a parent, so the
        // deleteLater() below is what frees it; m_view is a QPointer, so a view already deleted
        // elsewhere skips this block.
        m_view->setParent(nullptr);
        m_view->deleteLater();
    }
}

std::shared_ptr<ViewController> ViewController::sharedFromThis()
{
    // weak_from_this() is empty both for a screen never owned by a shared_ptr and once the last
    // owner has let go, as during destruction.
    return weak_from_this().lock();
}

QWidget* ViewController::view()
{
    if (!m_view) {
        loadView();
        // A loadView() override that never calls setView() still yields a plain widget, so view()
        // never returns null; viewDidLoad() runs again only if the view was deleted and m_view
        // went null.
        if (!m_view)
            setView(new QWidget);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto* view = new QWidget;
    // Without auto-fill the palette's Window colour is never painted behind the children.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    setView(view);
}

void ViewController::setView(QWidget* view)
{
    m_view = view;
}

QString ViewController::title() const
{
    return m_navigationItem->title();
}

void ViewController::setTitle(const QString& title)
{
    m_navigationItem->setTitle(title);
}

NavigationController* ViewController::navigationController() const
{
    return m_navigationController;
}

QString ViewController::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // When demangling fails the raw typeid name is used; freeing the null result is a no-op.
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    // "app::SettingWiFiViewController" has its last "::" at index 3, so mid(5) yields
    // "SettingWiFiViewController".
    const int colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion)
{
    Window* window = Window::containing(this);
    // With no window, nothing is presented and the completion is never called.
    if (!window) {
        qWarning() << "ViewController: cannot present from" << className() << "which is in no window";
        return;
    }
    window->present(this, std::move(controller), animated, std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController* target = m_presented;
    if (!target) {
        // A screen inside a presented stack dismisses the stack.
        // Found by its own mark, not by its presenter, which may be gone by now.
        for (ViewController* c = this; c && !target; c = c->m_navigationController)
            target = c->m_isPresented ? c : nullptr;
    }
    Window* window = Window::containing(target);
    // When there is nothing to dismiss, the completion still runs at once, so a caller waiting on
    // it goes on.
    if (!target || !window) {
        if (completion)
            completion();
        return;
    }
    window->dismiss(target, animated, std::move(completion));
}

void ViewController::after(int ms, std::function<void()> fn)
{
    if (!fn)
        return;
    // The lambda's copy of self is the hold that keeps the screen alive; a screen not owned by a
    // shared_ptr passes itself as the scheduler's context object instead.
    if (auto self = sharedFromThis()) {
        Scheduler::shared().after(ms, nullptr, [self, fn = std::move(fn)] { fn(); });
        return;
    }
    Scheduler::shared().after(ms, this, std::move(fn));
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    // isVisible() is true while Appearing or Appeared, so a second appear request in either state,
    // or a disappear request while already going away, is a no-op.
    if (isAppearing == isVisible())
        return;
    // Any running slide is completed first, so its end calls come before this transition's start
    // calls.
    settleTransitions();
    m_appearanceAnimated = animated;
    if (isAppearing) {
        // Loads the view before viewWillAppear(), so the hook can touch it.
        view();
        m_appearance = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // The parent's hook runs first, then each child's, in list order.
    for (ViewController* child : childrenForAppearance())
        child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // Reuses the flag recorded at the start, so the Will and Did hooks report the same value.
    const bool animated = m_appearanceAnimated;
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(animated);
    } else {
        // An end with no begin before it leaves this controller and its children untouched.
        return;
    }
    for (ViewController* child : childrenForAppearance())
        child->endAppearanceTransition();
}

void ViewController::transitionSettled()
{
    // Runs the presentations and dismissals the window held back while isSettingUpTransition() was
    // true.
    if (Window* window = Window::containing(this))
        window->runQueued();
}

bool ViewController::isVisible() const
{
    return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared;
}

bool ViewController::isOnStack() const
{
    // A popped screen may still have m_navigationController set, but m_leftStack overrides it.
    return !m_leftStack && (m_navigationController || m_isPresented || m_isWindowRoot);
}

void ViewController::leaveStack()
{
    // Runs once per departure; joinStack() clears the flag again.
    if (m_leftStack)
        return;
    m_leftStack = true;
    // The hook may drop the last hold on this screen (an overlay's owner, say).
    const auto keep = sharedFromThis();
    didLeaveStack();
}

void ViewController::viewWillAppear(bool) { }
void ViewController::viewDidAppear(bool) { }
void ViewController::viewWillDisappear(bool) { }
void ViewController::viewDidDisappear(bool) { }
