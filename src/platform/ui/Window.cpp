/*
 * Keeps a phone-sized top-level widget holding a root screen, a stack of screens presented over
 * it, added views and overlay layers, plus the key window and status bar style shared by all
 * windows. present() and dismiss() change m_presentations and the controllers' links at once, then
 * enqueue a Change. runQueued() runs one change at a time: run() places the views and begins the
 * appearance hooks, then either calls completeChange() directly or starts a SlideTransition whose
 * end calls it. completeChange() ends the hooks, takes leaving views out of the window, clears
 * their links, runs the completion and moves the queue on.
 */
#include "Window.h"

#include "NavigationController.h"
#include "SlideTransition.h"
#include "TapGuard.h"
#include "ViewController.h"
#include "platform/AppConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// Marks a direct child as an overlay layer; its int value is the OverlayLevel. overlayLayer(),
// raiseOverlayLayers(), resizeEvent() and isOnAScreen() all tell layers apart from other children
// by whether this property is set.
constexpr const char* kOverlayLevel = "vestaroOverlayLevel";
// A QPointer, so keyWindow() returns null once that window has been destroyed.
QPointer<Window> s_keyWindow;
Window::StatusBarStyle s_statusBarStyle = Window::StatusBarStyle::Default;

// Reparents only when needed, because a widget that changes parent in Qt is hidden; show() makes
// it visible again either way, and the geometry always fills the window.
void placeInWindow(QWidget* view, Window* window)
{
    if (view->parentWidget() != window)
        view->setParent(window);
    view->setGeometry(window->rect());
    view->show();
}

// A null view, or one whose parent is no longer this window, is left alone. Once unparented, the
// view is no longer deleted along with the window.
void takeOutOfWindow(QWidget* view, Window* window)
{
    if (view && view->parentWidget() == window) {
        view->hide();
        view->setParent(nullptr);
    }
}

} // namespace

// The guard asks isOnAScreen() about each widget; the lambda captures this, which holds because
// the guard is a member and dies with the window.
Window::Window(const QSize& size)
    : m_tapGuard(std::make_unique<TapGuard>([this](const QWidget* widget) { return isOnAScreen(widget); }))
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("Vestaro"));
    // A default QSize is invalid, so Window() falls back to the configured size; the fixed size
    // keeps the screens' W and H steady.
    setFixedSize(size.isValid() ? size : AppConfig::shared().windowSize());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

Window::~Window()
{
    // Screens kept alive elsewhere keep their views, those on their way out included.
    QList<Presentation> screens = m_presentations;
    // A sliding dismiss's screens and those of queued dismisses are already off m_presentations,
    // so they are added back here to keep their views.
    if (m_sliding)
        screens += m_sliding->leaving;
    for (const Change& change : std::as_const(m_queue))
        screens += change.leaving;
    m_queue.clear();
    // m_sliding is cleared before the slide is retired: any completion that still fires calls
    // completeChange() with null, which returns at once.
    m_sliding.reset();
    m_tapGuard->setOn(false);
    SlideTransition::retire(m_slide);
    for (const Presentation& p : std::as_const(screens))
        takeOutOfWindow(p.controller->m_view, this);
    if (m_root)
        takeOutOfWindow(m_root->m_view, this);
}

Window* Window::keyWindow()
{
    return s_keyWindow;
}

QSize Window::screenSize()
{
    return s_keyWindow ? s_keyWindow->size() : AppConfig::shared().windowSize();
}

Window* Window::containing(ViewController* controller)
{
    // Reads m_view only once it is loaded. qobject_cast gives null when the view's top-level
    // widget is not a Window.
    if (!controller || !controller->isViewLoaded())
        return nullptr;
    return qobject_cast<Window*>(controller->m_view->window());
}

void Window::setStatusBarStyle(StatusBarStyle style)
{
    s_statusBarStyle = style;
}

Window::StatusBarStyle Window::statusBarStyle()
{
    return s_statusBarStyle;
}

std::shared_ptr<ViewController> Window::topViewController() const
{
    return m_presentations.isEmpty() ? m_root : m_presentations.last().controller;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    // Setting the same root again is a no-op, so it hears no disappear and reappear hooks.
    if (controller == m_root)
        return;
    // A running slide ends first, so queued changes settle before the root is swapped.
    finishTransition();
    // Hooks run only when the root is what can be seen: the window is visible and nothing is
    // presented over it. With a screen presented, both roots are swapped silently.
    const bool shown = isVisible() && m_presentations.isEmpty();
    if (m_root) {
        m_root->m_isWindowRoot = false;
        m_root->leaveStack();
        if (shown)
            m_root->beginAppearanceTransition(false, false);
        takeOutOfWindow(m_root->m_view, this);
        if (shown)
            m_root->endAppearanceTransition();
    }
    m_root = std::move(controller);
    if (!m_root)
        return;
    m_root->m_isWindowRoot = true;
    m_root->joinStack();
    placeInWindow(m_root->view(), this);
    // Lowered so the root stays beneath presented screens, added views and overlay layers.
    m_root->m_view->lower();
    if (shown) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    // Made key even when already visible; the early return keeps the top screen from hearing a
    // second appear.
    s_keyWindow = this;
    if (isVisible())
        return;
    show();
    if (auto top = topViewController()) {
        top->beginAppearanceTransition(true, false);
        top->endAppearanceTransition();
    }
}

namespace {

// Tells its window of the first paint of any widget inside it: the window itself may get none when
// its screens cover it.
class FirstPaintWatch final : public QObject
{
public:
    // The filter is installed on the whole application because paints arrive at child widgets. Its
    // parent is the window, so it dies with it.
    FirstPaintWatch(Window* window, std::function<void()> painted)
        : QObject(window)
        , m_window(window)
        , m_painted(std::move(painted))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstPaintWatch() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    // Always returns false so that every paint goes on. The filter is removed at the first match,
    // so the callback is queued only once.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The rest of this paint first; deleted on the next turn, after it.
            QMetaObject::invokeMethod(this, m_painted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    Window* m_window;
    std::function<void()> m_painted;
};

} // namespace

// Null work is ignored. Once painted, work is still queued, never run at once. Before that, it
// waits in the list, and one watch is made lazily.
void Window::afterFirstPaint(std::function<void()> work)
{
    if (!work)
        return;
    if (m_painted) {
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        return;
    }
    m_afterFirstPaint.append(std::move(work));
    if (!m_paintWatch)
        m_paintWatch = new FirstPaintWatch(this, [this] { firstPainted(); });
}

void Window::firstPainted()
{
    m_painted = true;
    // The watch called this through a queued call, so it is deleted later rather than from inside
    // it; m_paintWatch then turns null.
    if (m_paintWatch)
        m_paintWatch->deleteLater();
    // Work may ask for more work after the paint: that runs on the next turn.
    const QList<std::function<void()>> work = std::exchange(m_afterFirstPaint, {});
    for (const auto& step : work)
        step();
}

void Window::addSubview(QWidget* view)
{
    if (!view)
        return;
    // The new child lands above the screens; re-raising the layers puts it back under them.
    view->setParent(this);
    view->show();
    raiseOverlayLayers();
}

void Window::addOverlayLayer(QWidget* layer, OverlayLevel level)
{
    // Its geometry is reset to the whole window each time, and the level replaces any earlier one.
    if (layer->parentWidget() != this)
        layer->setParent(this);
    layer->setProperty(kOverlayLevel, int(level));
    layer->setGeometry(rect());
    raiseOverlayLayers();
}

QWidget* Window::overlayLayer(const QString& objectName) const
{
    // A same-named direct child without the level property is skipped.
    const QList<QWidget*> children = findChildren<QWidget*>(objectName, Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->property(kOverlayLevel).isValid())
            return child;
    }
    return nullptr;
}

void Window::raiseOverlayLayers()
{
    QList<QWidget*> layers;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kOverlayLevel).isValid())
            layers.append(child);
    }
    // A stable sort keeps layers of equal level in their child order. Raising in ascending order
    // leaves the highest on top, e.g. Toast (3) is raised after Alert (2).
    std::stable_sort(layers.begin(), layers.end(), [](QWidget* a, QWidget* b) {
        return a->property(kOverlayLevel).toInt() < b->property(kOverlayLevel).toInt();
    });
    for (QWidget* layer : std::as_const(layers))
        layer->raise();
}

void Window::resizeEvent(QResizeEvent*)
{
    // The root's view is resized only while it is still a child of this window.
    if (m_root && m_root->m_view && m_root->m_view->parentWidget() == this)
        m_root->m_view->setGeometry(rect());
    for (const Presentation& p : std::as_const(m_presentations)) {
        if (p.controller->m_view)
            p.controller->m_view->setGeometry(rect());
    }
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kOverlayLevel).isValid())
            child->setGeometry(rect());
    }
}

bool Window::isTransitioning() const
{
    return m_slide && m_slide->isRunning();
}

void Window::finishTransition()
{
    // Finishing one slide may start the next queued change.
    while (m_slide && m_slide->isRunning())
        m_slide->finish();
}

void Window::present(ViewController* presenter, std::shared_ptr<ViewController> controller, bool animated,
                     std::function<void()> completion)
{
    finishTransition();
    // Refuses a screen that is already presented, inside a navigation controller, or the root; a
    // presenter may present only one screen at a time.
    if (!controller || controller->m_isPresented || controller->m_navigationController || controller == m_root) {
        qWarning() << "Window: cannot present a screen that is already shown";
        return;
    }
    if (presenter->m_presented) {
        qWarning() << "Window:" << presenter->className() << "already presents a screen";
        return;
    }
    // from is the current top and to is the new screen; nothing is leaving.
    Change change { topViewController(), controller, {}, std::move(completion), true, animated };
    presenter->m_presented = controller.get();
    controller->m_presenting = presenter;
    controller->m_isPresented = true;
    controller->joinStack();
    m_presentations.append(Presentation { presenter, controller });
    // In the window from now on, so that it can present and dismiss too; shown when its change runs.
    QWidget* view = controller->view();
    if (view->parentWidget() != this) {
        view->setParent(this);
        view->hide();
    }
    enqueue(std::move(change));
}

void Window::dismiss(ViewController* controller, bool animated, std::function<void()> completion)
{
    finishTransition();
    qsizetype index = -1;
    // The last match wins. Example: presentations [A, B, C], dismissing B gives index 1, leaving
    // [B, C], and [A] remains.
    for (qsizetype i = 0; i < m_presentations.size(); ++i) {
        if (m_presentations.at(i).controller.get() == controller)
            index = i;
    }
    if (index < 0) {
        // Nothing to take away: the completion still runs after the changes asked for before.
        enqueue(Change { nullptr, nullptr, {}, std::move(completion), false, false });
        return;
    }
    // Dismissing a screen takes everything presented over it away too.
    const QList<Presentation> leaving = m_presentations.mid(index);
    m_presentations.resize(index);
    for (const Presentation& p : leaving)
        p.controller->leaveStack();
    // from is the topmost leaving screen, the one that can be seen; to is the new top, which is
    // the root when nothing is left.
    enqueue(Change { leaving.last().controller, topViewController(), leaving, std::move(completion), false, animated });
}

void Window::enqueue(Change change)
{
    m_queue.append(std::move(change));
    runQueued();
}

void Window::runQueued()
{
    // m_changing holds the loop back while a change is between its set-up and its completion.
    while (!m_changing && !m_queue.isEmpty()) {
        // A stack still running the hooks of its own transition tells when it is done.
        const Change& next = m_queue.first();
        if ((next.from && next.from->isSettingUpTransition()) || (next.to && next.to->isSettingUpTransition()))
            return;
        run(m_queue.takeFirst());
    }
}

void Window::run(Change change)
{
    m_changing = true;
    // Held here, not in a member, until the hooks have returned: they may ask for other changes.
    auto running = std::make_unique<Change>(std::move(change));
    // A hidden window runs no hooks and no slide.
    const bool shown = isVisible();
    if (running->presenting) {
        placeInWindow(running->to->view(), this);
        running->to->m_view->raise();
        raiseOverlayLayers();
    }
    if (shown) {
        if (running->from)
            running->from->beginAppearanceTransition(false, running->animated);
        if (running->to)
            running->to->beginAppearanceTransition(true, running->animated);
    }
    // The screen that moves is the presented one on present and the leaving one on dismiss. An
    // empty dismiss change has neither, so it completes at once.
    const std::shared_ptr<ViewController>& mover = running->presenting ? running->to : running->from;
    QWidget* moving = mover ? mover->m_view.data() : nullptr;
    if (!running->animated || !shown || !moving) {
        completeChange(std::move(running));
        return;
    }
    // Presented screens rise from the bottom edge and sink back into it.
    const QPoint below(0, height());
    const QList<SlideTransition::Move> moves { running->presenting
                                                   ? SlideTransition::Move { moving, below, QPoint(0, 0) }
                                                   : SlideTransition::Move { moving, QPoint(0, 0), below } };
    // Kept in m_sliding so that isOnAScreen() still counts the leaving screens while they slide.
    m_sliding = std::move(running);
    SlideTransition::retire(m_slide);
    m_slide = std::make_unique<SlideTransition>(moves, [this] { completeChange(std::move(m_sliding)); });
    m_tapGuard->setOn(true);
    m_slide->start();
}

bool Window::isOnAScreen(const QWidget* widget) const
{
    // The window's direct child that holds the widget: a screen's view, or else an added view or an
    // overlay layer (alerts and the like stay usable).
    const QWidget* top = widget;
    // Walks up to the window's direct child; a widget outside this window ends at null and gives
    // false. Added views and overlay layers also give false.
    while (top && top->parentWidget() != this)
        top = top->parentWidget();
    if (!top)
        return false;
    if (m_root && top == m_root->m_view)
        return true;
    QList<Presentation> screens = m_presentations;
    if (m_sliding)
        screens += m_sliding->leaving;
    return std::any_of(screens.cbegin(), screens.cend(),
                       [top](const Presentation& p) { return top == p.controller->m_view; });
}

void Window::completeChange(std::unique_ptr<Change> done)
{
    // Null comes from a slide completion after m_sliding was cleared.
    if (!done)
        return;
    if (done->to && done->to->m_view)
        done->to->m_view->move(0, 0);
    m_tapGuard->setOn(false);
    if (isVisible()) {
        if (done->from)
            done->from->endAppearanceTransition();
        if (done->to)
            done->to->endAppearanceTransition();
    }
    for (const Presentation& p : std::as_const(done->leaving)) {
        takeOutOfWindow(p.controller->m_view, this);
        // The presenter's link is cleared only while it still points at this screen; a presenter
        // that no longer exists is null and skipped.
        if (p.presenter && p.presenter->m_presented == p.controller.get())
            p.presenter->m_presented = nullptr;
        p.controller->m_presenting = nullptr;
        p.controller->m_isPresented = false;
    }
    // Cleared before the completion, so a present or dismiss asked for from it can run instead of
    // waiting; runQueued() then takes what remains.
    m_changing = false;
    if (done->completion)
        done->completion();
    done.reset();
    runQueued();
}
