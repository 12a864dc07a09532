/*
 * Keeps a stack of shared ViewControllers and shows the top one's view in a content widget under a
 * NavigationBar. Push and pop change m_stack at once and queue a Transition. runQueued runs one at
 * a time, guarded by m_changing, so a push or pop issued from an appearance hook waits until the
 * current one completes. An animated transition is handed to a SlideTransition with the TapGuard
 * on until completeTransition ends the appearance calls, detaches leaving screens and starts the
 * next queued step.
 */
#include "NavigationController.h"

#include "NavigationBar.h"
#include "SlideTransition.h"
#include "TapGuard.h"

#include <QDebug>
#include <QEvent>

NavigationController::NavigationController(std::shared_ptr<ViewController> rootViewController)
    : m_tapGuard(std::make_unique<TapGuard>(
        [this](const QWidget* widget) { return m_view && (widget == m_view.data() || m_view->isAncestorOf(widget)); }))
{
    if (rootViewController) {
        // The root gets its back-pointer here but, unlike a pushed screen, no joinStack call.
        rootViewController->m_navigationController = this;
        m_stack.append(std::move(rootViewController));
    }
}

NavigationController::~NavigationController()
{
    // The screens' views live in ours: hand them back before our view goes, so screens kept alive
    // elsewhere keep their views, those on their way out included.
    QList<std::shared_ptr<ViewController>> screens = m_stack;
    if (m_sliding)
        screens += m_sliding->leaving;
    for (const Transition& step : std::as_const(m_queue))
        screens += step.leaving;
    m_queue.clear();
    m_sliding.reset();
    m_tapGuard->setOn(false);
    // A stack that goes takes its screens off with it.
    for (const auto& controller : std::as_const(m_stack))
        controller->leaveStack();
    SlideTransition::retire(m_slide);
    for (const auto& controller : std::as_const(screens))
        detach(controller);
}

void NavigationController::loadView()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("navigationView"));
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    m_content = new QWidget(root);
    m_content->setObjectName(QStringLiteral("navigationContent"));
    m_bar = new NavigationBar(root);
    // Lets eventFilter relay the screens out whenever the root is resized.
    root->installEventFilter(this);
    setView(root);

    // Stack changes made before loading touched only m_stack; only the top screen's view is placed
    // now.
    if (auto top = topViewController()) {
        adopt(top);
        top->view()->show();
        m_bar->setItem(top->navigationItem());
    }
    layoutViews();
}

NavigationBar* NavigationController::navigationBar()
{
    // Loads the view on first use, which is what creates the bar.
    view();
    return m_bar;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.isEmpty() ? nullptr : m_stack.last();
}

QList<ViewController*> NavigationController::childrenForAppearance() const
{
    // No child gets appearance calls forwarded while a transition runs; run and completeTransition
    // make those calls themselves.
    if (m_changing || m_stack.isEmpty())
        return {};
    return { m_stack.last().get() };
}

bool NavigationController::isTransitioning() const
{
    return m_slide && m_slide->isRunning();
}

void NavigationController::finishTransition()
{
    // Finishing one slide may start the next queued transition.
    while (m_slide && m_slide->isRunning())
        m_slide->finish();
}

QRect NavigationController::contentFrame() const
{
    const QWidget* root = m_content ? m_content->parentWidget() : nullptr;
    if (!root)
        return {};
    // Example: a 320 by 480 root gives (0, 64, 320, 416) with the bar shown and (0, 0, 320, 480)
    // with it hidden.
    const int top = m_barHidden ? 0 : NavigationBar::TotalHeight;
    return QRect(0, top, root->width(), qMax(0, root->height() - top));
}

void NavigationController::layoutViews()
{
    if (!m_content)
        return;
    const QRect frame = contentFrame();
    m_content->setGeometry(frame);
    m_bar->setGeometry(0, 0, frame.width(), NavigationBar::TotalHeight);
    m_bar->setVisible(!m_barHidden);
    // During a slide the screens' positions belong to the SlideTransition; completeTransition
    // calls this again afterwards.
    if (isTransitioning())
        return;
    for (const auto& controller : std::as_const(m_stack)) {
        // Only views inside the content widget are sized, so views already detached are left
        // alone.
        if (controller->isViewLoaded() && controller->m_view->parentWidget() == m_content)
            controller->m_view->setGeometry(0, 0, frame.width(), frame.height());
    }
}

bool NavigationController::isSettingUpTransition() const
{
    // Between a transition's set-up and its completion, outside a running slide: its hooks are running.
    return m_changing && !isTransitioning();
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.data() && event->type() == QEvent::Resize)
        layoutViews();
    return ViewController::eventFilter(watched, event);
}

void NavigationController::didLeaveStack()
{
    for (const auto& controller : std::as_const(m_stack))
        controller->leaveStack();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    // The animated argument is not used: the bar shows or hides at once.
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    layoutViews();
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller)
{
    QWidget* screen = controller->view();
    if (screen->parentWidget() != m_content)
        screen->setParent(m_content);
    const QRect frame = contentFrame();
    screen->setGeometry(0, 0, frame.width(), frame.height());
}

void NavigationController::detach(const std::shared_ptr<ViewController>& controller)
{
    if (controller->m_navigationController == this)
        controller->m_navigationController = nullptr;
    if (controller->m_view && m_content && controller->m_view->parentWidget() == m_content) {
        controller->m_view->hide();
        controller->m_view->setParent(nullptr);
    }
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller)
        return;
    finishTransition();
    // Refuses a controller that is in this stack or has any navigation controller.
    if (m_stack.contains(controller) || controller->m_navigationController) {
        qWarning() << "NavigationController: " << controller->className() << "is already in a stack";
        return;
    }
    // Built before the append, so from is still the old top.
    Transition step { topViewController(), controller, {}, true, animated };
    controller->m_navigationController = this;
    controller->joinStack();
    m_stack.append(controller);
    enqueue(std::move(step));
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    finishTransition();
    if (m_stack.size() < 2)
        return nullptr;
    const QList<std::shared_ptr<ViewController>> popped
        = popToViewController(m_stack.at(m_stack.size() - 2).get(), animated);
    return popped.isEmpty() ? nullptr : popped.first();
}

QList<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController* controller,
                                                                                 bool animated)
{
    finishTransition();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_stack.size(); ++i) {
        if (m_stack.at(i).get() == controller)
            index = i;
    }
    // Nothing happens when controller is not in the stack or is already on top.
    if (index < 0 || index == m_stack.size() - 1)
        return {};
    // Example: stack [A, B, C, D] popped to B gives index 1, popped [C, D], stack [A, B], and a
    // transition from D to B.
    const QList<std::shared_ptr<ViewController>> popped = m_stack.mid(index + 1);
    m_stack.resize(index + 1);
    // Off the stack now, though their views still slide out.
    for (const auto& gone : popped)
        gone->leaveStack();
    enqueue(Transition { popped.last(), m_stack.last(), popped, false, animated });
    return popped;
}

QList<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    finishTransition();
    if (m_stack.isEmpty())
        return {};
    return popToViewController(m_stack.first().get(), animated);
}

void NavigationController::enqueue(Transition step)
{
    m_queue.append(std::move(step));
    runQueued();
}

void NavigationController::runQueued()
{
    while (!m_changing && !m_queue.isEmpty())
        run(m_queue.takeFirst());
}

void NavigationController::run(Transition step)
{
    // With no view yet there is nothing to show; leaving screens are only detached.
    if (!m_view) {
        // Not shown yet: the stack has changed, the views follow when it loads.
        for (const auto& gone : std::as_const(step.leaving))
            detach(gone);
        return;
    }
    m_changing = true;
    // Held here, not in a member, until the hooks have returned: they may push or pop again.
    auto running = std::make_unique<Transition>(std::move(step));
    const bool visible = isVisible();
    adopt(running->to);
    m_bar->setItem(running->to->navigationItem());
    QWidget* toView = running->to->view();
    QWidget* fromView = running->from ? running->from->view() : nullptr;
    toView->show();
    // A push keeps the new screen on top; a pop keeps the old one on top, so it slides off and
    // reveals the new one.
    if (running->push || !fromView)
        toView->raise();
    else
        fromView->raise();

    if (visible) {
        if (running->from)
            running->from->beginAppearanceTransition(false, running->animated);
        running->to->beginAppearanceTransition(true, running->animated);
    }
    // Completed at once when not animated, when there is no old screen, or when the stack is not
    // visible.
    if (!running->animated || !fromView || !visible) {
        completeTransition(std::move(running));
        return;
    }
    // The new screen slides in from the right on a push; on a pop the old one slides out to the right.
    // The screen underneath moves a third of the width, as on the phone.
    const int w = m_content->width();
    QList<SlideTransition::Move> moves;
    // Example: with w 320, a push slides the new screen from x 320 to 0 and the old one from 0 to
    // -106; a pop slides the old one from 0 to 320 and the new one from -106 to 0.
    if (running->push)
        moves = { { toView, QPoint(w, 0), QPoint(0, 0) }, { fromView, QPoint(0, 0), QPoint(-w / 3, 0) } };
    else
        moves = { { fromView, QPoint(0, 0), QPoint(w, 0) }, { toView, QPoint(-w / 3, 0), QPoint(0, 0) } };
    // Held until the slide finishes, when its callback hands it to completeTransition.
    m_sliding = std::move(running);
    SlideTransition::retire(m_slide);
    m_slide = std::make_unique<SlideTransition>(moves, [this] { completeTransition(std::move(m_sliding)); });
    m_tapGuard->setOn(true);
    m_slide->start();
}

void NavigationController::completeTransition(std::unique_ptr<Transition> done)
{
    if (!done)
        return;
    if (done->from && done->from != done->to && done->from->m_view)
        done->from->m_view->hide();
    // Undoes any offset a slide left on the new screen.
    if (done->to->m_view)
        done->to->m_view->move(0, 0);
    for (const auto& gone : std::as_const(done->leaving)) {
        if (gone->m_view)
            gone->m_view->hide();
    }
    if (isVisible()) {
        if (done->from)
            done->from->endAppearanceTransition();
        done->to->endAppearanceTransition();
    }
    for (const auto& gone : std::as_const(done->leaving))
        detach(gone);
    // Cleared before runQueued, so the next queued step can run.
    m_changing = false;
    m_tapGuard->setOn(false);
    layoutViews();
    // Lets go of the popped screens, unless someone else still holds them.
    done.reset();
    runQueued();
    // Not reported while a transition started from here is still between its set-up and its slide.
    if (!isSettingUpTransition())
        transitionSettled();
}
