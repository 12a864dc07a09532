/*
 * Shared behaviour of the app's screens. viewDidLoad() fixes the router a screen works for, and
 * routerRequests() builds requests for that router alone. The bar style is re-applied on every
 * appearance, and the standard buttons are wired to back() and afterConfigurationFinished().
 * Overlays a screen shows are recorded per screen and all taken down in didLeaveStack().
 * beginWrite() and endWrite() count an outstanding write, switching a tap guard and an optional
 * spinner on and off; the token's deleter ends the write.
 */
#include "BaseViewController.h"

#include "HomeScreen.h"
#include "LoadingManager.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TapGuard.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"

#include <utility>

namespace {

// An unparented 30×30 image button; setLeftButton() wraps it in a BarButtonItem.
Button* imageButton(const QString& imageName)
{
    auto* button = new Button;
    button->resize(30, 30);
    button->setImageNamed(imageName);
    return button;
}

// A 50×30 text button in a 14-point font, used for both left and right titled buttons.
Button* titleButton(const QString& title, const QColor& color, Qt::Alignment alignment)
{
    auto* button = new Button;
    button->resize(50, 30);
    button->setText(title);
    button->setTitleColor(color);
    button->setFont(SystemFont::ofSize(14));
    button->setContentAlignment(alignment);
    return button;
}

} // namespace

QColor BaseViewController::themeOrange()
{
    return QColor(255, 138, 1);
}

BaseViewController::BaseViewController() = default;
BaseViewController::~BaseViewController() = default;

// Must run before the view loads: viewDidLoad() then keeps this router instead of reading AppState
// or the opener.
void BaseViewController::openFor(const std::optional<QString>& router)
{
    m_openedByHome = true;
    m_screenRouter = router;
}

void BaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (m_openedByHome)
        return;
    // By default, the router being managed at load time, which may be empty.
    m_screenRouter = AppState::shared().routerStatus.routerMac;
    // A screen opened from another screen (not from the home) goes on with what that one read: a device
    // of its list, a rule, the wizard's first step. It works for the router that screen works for.
    NavigationController* nav = navigationController();
    const auto stack = nav ? nav->viewControllers() : QList<std::shared_ptr<ViewController>>();
    // Index 0 has no screen beneath it, so the search starts at 1. Example: in the stack [Home, A,
    // B], B sits at index 2 and takes A's router if A's view has loaded; a screen pushed directly
    // over Home keeps the AppState value.
    for (qsizetype i = 1; i < stack.size(); ++i) {
        if (stack.at(i).get() != this)
            continue;
        const auto* opener = dynamic_cast<const BaseViewController*>(stack.at(i - 1).get());
        // The opener's view must be loaded, since only then was its own m_screenRouter fixed.
        if (opener && !dynamic_cast<const HomeScreen*>(opener) && opener->isViewLoaded())
            m_screenRouter = opener->m_screenRouter;
        break;
    }
}

NetWorkManage BaseViewController::routerRequests() const
{
    return NetWorkManage::forRouter(m_screenRouter);
}

void BaseViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The screen underneath may have restyled the shared bar meanwhile.
    applyBarStyle(m_barStyle != BarStyle::None ? m_barStyle : m_buttonsDrawnFor);
    adjustFrameForIOS7();
    UsageAnalyticsClient::beginLogPageView(className());
}

void BaseViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    UsageAnalyticsClient::endLogPageView(className());
}

void BaseViewController::adjustFrameForIOS7()
{
    // Our navigation stack always lays a screen out below its bar and never under the status area,
    // which is what this asks of the platform; nothing is left to change.
}

void BaseViewController::navBarByOranegColor()
{
    m_barStyle = BarStyle::Orange;
    applyBarStyle(m_barStyle);
}

void BaseViewController::navBarByWhiteColor()
{
    m_barStyle = BarStyle::White;
    applyBarStyle(m_barStyle);
}

void BaseViewController::applyBarStyle(BarStyle style)
{
    NavigationController* nav = navigationController();
    // None leaves the bar exactly as the previous screen left it.
    if (!nav || style == BarStyle::None)
        return;
    NavigationBar* bar = nav->navigationBar();
    const bool orange = style == BarStyle::Orange;
    bar->setBackgroundImage(orange ? QStringLiteral("navbar_bg") : QStringLiteral("nav_bar_white"));
    bar->setTitleTextAttributes(orange ? QColor(Qt::white) : QColor(Qt::black), SystemFont::boldOfSize(18));
    Window::setStatusBarStyle(orange ? Window::StatusBarStyle::LightContent : Window::StatusBarStyle::Default);
}

void BaseViewController::afterConfigurationFinished(QObject*) { }

void BaseViewController::back(QObject*)
{
    // Popping may drop the stack's reference to this screen while we are still in it.
    const auto keep = sharedFromThis();
    NavigationController* nav = navigationController();
    // 1 dismisses a modal screen, 2 returns to the stack's root, and any other value pops a single
    // level.
    switch (m_fromType) {
    case 1:
        dismissViewControllerAnimated(true);
        break;
    case 2:
        if (nav)
            nav->popToRootViewControllerAnimated(true);
        break;
    default:
        if (nav)
            nav->popViewControllerAnimated(true);
        break;
    }
}

void BaseViewController::popSelfAnimated(bool animated)
{
    const auto keep = sharedFromThis();
    NavigationController* nav = navigationController();
    // The top check stops a late callback from popping whichever screen is now on top.
    if (!nav || nav->topViewController().get() != this)
        return;
    nav->popViewControllerAnimated(animated);
}

void BaseViewController::goHomeVC()
{
    goHome(false);
}

void BaseViewController::goHomeRefreshVC()
{
    goHome(true);
}

void BaseViewController::goHome(bool refresh)
{
    const auto keep = sharedFromThis();
    NavigationController* nav = navigationController();
    // A screen that has left its stack (still sliding out, or kept by a late reply) moves nobody.
    if (!nav || !isOnStack())
        return;
    const auto stack = nav->viewControllers();
    // Every HomeScreen found in the stack is refreshed when asked and then popped to.
    for (const auto& controller : stack) {
        auto* home = dynamic_cast<HomeScreen*>(controller.get());
        if (!home)
            continue;
        if (refresh)
            home->refreshViewController();
        nav->popToViewController(controller.get(), true);
    }
}

void BaseViewController::setLeftButton(Button* button, BarStyle drawnFor)
{
    m_buttonsDrawnFor = drawnFor;
    button->setObjectName(QStringLiteral("navLeftButton"));
    // Using this as the connection context drops the lambda once the screen is destroyed.
    connect(button, &Button::clicked, this, [this, button] { back(button); });
    navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(button));
}

void BaseViewController::setRightButton(Button* button, BarStyle drawnFor)
{
    m_buttonsDrawnFor = drawnFor;
    button->setObjectName(QStringLiteral("navRightButton"));
    connect(button, &Button::clicked, this, [this, button] { afterConfigurationFinished(button); });
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(button));
}

void BaseViewController::createNavLeftBtnByOrangeColor()
{
    setLeftButton(imageButton(QStringLiteral("nav_back_orange")), BarStyle::White);
}

void BaseViewController::createNavLeftBtn()
{
    setLeftButton(imageButton(QStringLiteral("navbar_btn_back")), BarStyle::Orange);
}

void BaseViewController::createNavLeftNsstringBtnByOrangeColor(const QString& title)
{
    setLeftButton(titleButton(title, themeOrange(), Qt::AlignLeft), BarStyle::White);
}

void BaseViewController::createNavLeftNsstringBtn(const QString& title)
{
    setLeftButton(titleButton(title, Qt::white, Qt::AlignLeft), BarStyle::Orange);
}

void BaseViewController::createNavRightByOrangeBtn(const QString& title)
{
    setRightButton(titleButton(title, themeOrange(), Qt::AlignRight), BarStyle::White);
}

void BaseViewController::createNavRightBtn(const QString& title)
{
    setRightButton(titleButton(title, themeOrange(), Qt::AlignRight), BarStyle::White);
}

QWidget* BaseViewController::overlayHost() const
{
    NavigationController* nav = navigationController();
    // Null when off the stack, so every overlay method that asks for a host shows nothing then.
    return nav && isOnStack() ? nav->view() : nullptr;
}

void BaseViewController::showLoadingView(const QString& text)
{
    QWidget* host = overlayHost();
    if (!host)
        return;
    LoadingManager::showLoadingView(host, text, this);
    // Each host is recorded once, so removeLoadingView() removes this screen's overlay from it
    // exactly once.
    if (!m_overlayHosts.contains(host))
        m_overlayHosts.append(host);
}

void BaseViewController::removeLoadingView()
{
    // QPointers to destroyed hosts have turned null; they are dropped before the loop.
    m_overlayHosts.removeAll(nullptr);
    for (const QPointer<QWidget>& host : std::as_const(m_overlayHosts))
        LoadingManager::removeLoadingView(host, this);
    m_overlayHosts.clear();
}

void BaseViewController::showProgress(const QString& status)
{
    if (isOnStack())
        ProgressHUD::showWithStatus(status, this);
}

void BaseViewController::showProgressError(const QString& message)
{
    if (isOnStack())
        ProgressHUD::showErrorWithStatus(message, this);
}

void BaseViewController::showProgressSuccess(const QString& message)
{
    if (isOnStack())
        ProgressHUD::showSuccessWithStatus(message, this);
}

void BaseViewController::dismissProgress()
{
    ProgressHUD::dismiss(this);
}

AttachedProgressHUD* BaseViewController::showAttachedProgress(bool animated)
{
    QWidget* host = overlayHost();
    if (!host)
        return nullptr;
    // HUDs already destroyed are pruned, so the list holds only live ones.
    m_attached.removeAll(nullptr);
    AttachedProgressHUD* hud = AttachedProgressHUD::showHUDAddedTo(host, animated);
    m_attached.append(hud);
    return hud;
}

void BaseViewController::didLeaveStack()
{
    ViewController::didLeaveStack();
    removeLoadingView();
    ProgressHUD::dismissStatus(this);
    // The write spinner is owned by m_writeSpinner, so it is dismissed separately from the
    // screen's own progress owner.
    ProgressHUD::dismiss(&m_writeSpinner);
    // The member list is emptied before any hide runs, so nothing re-entered during hiding sees
    // stale entries.
    const QList<QPointer<AttachedProgressHUD>> attached = std::exchange(m_attached, {});
    for (const QPointer<AttachedProgressHUD>& hud : attached) {
        if (hud)
            hud->hide(false);
    }
}

BaseViewController::WriteToken BaseViewController::beginWrite(WriteShows shows)
{
    // Only one write at a time, so m_writesOut moves only between 0 and 1; a second caller gets
    // null and sends nothing.
    if (m_writesOut > 0)
        return nullptr;
    ++m_writesOut;
    // The guard is built on first use and then only switched on and off. The filter matches
    // widgets inside the view or the right button's custom view, so the left back button stays
    // usable.
    if (!m_writeGuard) {
        m_writeGuard = std::make_unique<TapGuard>(
            [this](const QWidget* widget) {
                const auto within
                    = [widget](const QWidget* area) { return area && (widget == area || area->isAncestorOf(widget)); };
                const BarButtonItem* right = navigationItem()->rightBarButtonItem();
                return isViewLoaded() && (within(view()) || within(right ? right->customView() : nullptr));
            },
            TapGuard::Keys::Drop);
    }
    m_writeGuard->setOn(true);
    if (shows == WriteShows::PlainProgress && isOnStack())
        ProgressHUD::showWithStatus(QString(), &m_writeSpinner);
    // A QPointer lets the deleter do nothing if the screen is destroyed before the last token
    // copy.
    const QPointer<BaseViewController> self(this);
    // A token of its own: made from this screen, it would meddle with the screen's shared ownership.
    return WriteToken(new char(0), [self](char* token) {
        delete token;
        if (self)
            self->endWrite();
    });
}

void BaseViewController::endWrite()
{
    // Extra calls at zero are ignored. Example: with one write out, the count drops from 1 to 0,
    // the guard turns off and the spinner goes.
    if (m_writesOut == 0 || --m_writesOut > 0)
        return;
    m_writeGuard->setOn(false);
    ProgressHUD::dismiss(&m_writeSpinner);
}
