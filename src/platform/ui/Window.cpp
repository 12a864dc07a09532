#include "Window.h"

#include "NavigationController.h"
#include "SlideTransition.h"
#include "ViewController.h"
#include "platform/AppConfig.h"

#include <QDebug>
#include <QVariant>

#include <algorithm>

namespace {

constexpr const char* kOverlayLevel = "vestaroOverlayLevel";
QPointer<Window> s_keyWindow;
Window::StatusBarStyle s_statusBarStyle = Window::StatusBarStyle::Default;

void placeInWindow(QWidget* view, Window* window)
{
    if (view->parentWidget() != window)
        view->setParent(window);
    view->setGeometry(window->rect());
    view->show();
}

void takeOutOfWindow(QWidget* view, Window* window)
{
    if (view && view->parentWidget() == window) {
        view->hide();
        view->setParent(nullptr);
    }
}

} // namespace

Window::Window(const QSize& size)
{
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("Vestaro"));
    setFixedSize(size.isValid() ? size : AppConfig::shared().windowSize());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

Window::~Window()
{
    m_change.reset();
    SlideTransition::retire(m_slide);
    for (const Presentation& p : std::as_const(m_presentations))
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
    if (controller == m_root)
        return;
    finishTransition();
    const bool shown = isVisible() && m_presentations.isEmpty();
    if (m_root) {
        if (shown)
            m_root->beginAppearanceTransition(false, false);
        takeOutOfWindow(m_root->m_view, this);
        if (shown)
            m_root->endAppearanceTransition();
    }
    m_root = std::move(controller);
    if (!m_root)
        return;
    placeInWindow(m_root->view(), this);
    m_root->m_view->lower();
    if (shown) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible()
{
    s_keyWindow = this;
    if (isVisible())
        return;
    show();
    if (auto top = topViewController()) {
        top->beginAppearanceTransition(true, false);
        top->endAppearanceTransition();
    }
}

void Window::addSubview(QWidget* view)
{
    if (!view)
        return;
    view->setParent(this);
    view->show();
    raiseOverlayLayers();
}

void Window::addOverlayLayer(QWidget* layer, OverlayLevel level)
{
    if (layer->parentWidget() != this)
        layer->setParent(this);
    layer->setProperty(kOverlayLevel, int(level));
    layer->setGeometry(rect());
    raiseOverlayLayers();
}

QWidget* Window::overlayLayer(const QString& objectName) const
{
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
    std::stable_sort(layers.begin(), layers.end(), [](QWidget* a, QWidget* b) {
        return a->property(kOverlayLevel).toInt() < b->property(kOverlayLevel).toInt();
    });
    for (QWidget* layer : std::as_const(layers))
        layer->raise();
}

void Window::resizeEvent(QResizeEvent*)
{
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
    if (m_slide)
        m_slide->finish();
}

void Window::present(ViewController* presenter, std::shared_ptr<ViewController> controller, bool animated,
                     std::function<void()> completion)
{
    finishTransition();
    if (!controller || controller->m_presenting || controller->m_navigationController || controller == m_root) {
        qWarning() << "Window: cannot present a screen that is already shown";
        return;
    }
    if (presenter->m_presented) {
        qWarning() << "Window:" << presenter->className() << "already presents a screen";
        return;
    }
    Change change { topViewController(), controller, {}, std::move(completion) };
    presenter->m_presented = controller.get();
    controller->m_presenting = presenter;
    m_presentations.append(Presentation { presenter, controller });
    placeInWindow(controller->view(), this);
    controller->m_view->raise();
    raiseOverlayLayers();
    run(std::move(change), true, animated);
}

void Window::dismiss(ViewController* controller, bool animated, std::function<void()> completion)
{
    finishTransition();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_presentations.size(); ++i) {
        if (m_presentations.at(i).controller.get() == controller)
            index = i;
    }
    if (index < 0) {
        if (completion)
            completion();
        return;
    }
    // Dismissing a screen takes everything presented over it away too.
    const QList<Presentation> leaving = m_presentations.mid(index);
    m_presentations.resize(index);
    run(Change { leaving.last().controller, topViewController(), leaving, std::move(completion) }, false, animated);
}

void Window::run(Change change, bool presenting, bool animated)
{
    const bool shown = isVisible();
    m_change = std::make_unique<Change>(std::move(change));
    if (shown) {
        if (m_change->from)
            m_change->from->beginAppearanceTransition(false, animated);
        if (m_change->to)
            m_change->to->beginAppearanceTransition(true, animated);
    }
    QWidget* moving = presenting ? m_change->to->m_view.data() : m_change->from->m_view.data();
    if (!animated || !shown || !moving) {
        completeChange();
        return;
    }
    // Presented screens rise from the bottom edge and sink back into it.
    const QPoint below(0, height());
    const QList<SlideTransition::Move> moves { presenting ? SlideTransition::Move { moving, below, QPoint(0, 0) }
                                                          : SlideTransition::Move { moving, QPoint(0, 0), below } };
    SlideTransition::retire(m_slide);
    m_slide = std::make_unique<SlideTransition>(moves, [this] { completeChange(); });
    m_slide->start();
}

void Window::completeChange()
{
    std::unique_ptr<Change> done = std::move(m_change);
    if (!done)
        return;
    if (done->to && done->to->m_view)
        done->to->m_view->move(0, 0);
    if (isVisible()) {
        if (done->from)
            done->from->endAppearanceTransition();
        if (done->to)
            done->to->endAppearanceTransition();
    }
    for (const Presentation& p : std::as_const(done->leaving)) {
        takeOutOfWindow(p.controller->m_view, this);
        if (p.presenter && p.presenter->m_presented == p.controller.get())
            p.presenter->m_presented = nullptr;
        p.controller->m_presenting = nullptr;
    }
    if (done->completion)
        done->completion();
}
