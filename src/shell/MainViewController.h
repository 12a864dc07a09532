#pragma once

#include "AutoSlideScrollView.h"
#include "MainTopBkView.h"
#include "ModuleView.h"
#include "ModuleViewItemClickDelegate.h"
#include "RouterDropdownMenuView.h"
#include "app/BaseViewController.h"
#include "app/HomeScreen.h"
#include "app/LoadingDelegate.h"
#include "app/LoadingView.h"
#include "app/rows/FunctionModel.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "service/loaders/CloudBindingChain.h"
#include "service/loaders/RemoteRouterManageDelagate.h"
#include "service/loaders/RouterAutoLoginChain.h"
#include "service/loaders/RouterInfoManageDelegate.h"
#include "service/loaders/RouterNoclipDelegate.h"
#include "service/loaders/RouterWirelessDelegate.h"
#include "service/net/ManagedRouter.h"
#include "service/records/cloud/AdvModel.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <optional>

// The home screen: finds the router to manage and loads it, locally through the router's own pages
// while no cloud account is signed in, or from the cloud's router list when one is; signs in to the
// router with the credentials the phone keeps, binds it to the cloud account, and lets the user switch
// between the listed routers (local, direct or relayed). Every other feature is reached from here.
//
// The requests themselves go out through the loaders and the two chains (RouterAutoLoginChain,
// CloudBindingChain); the screen renders what they report. Loaders hold it as a weak delegate and the
// chains as a weak client (the binding chain one client per run, each holding the home weakly), so a
// home that has been popped (the re-login prompt) is told nothing more; its observers and its 30 s list
// timer end with it too.
//
// Loading view states: loading, failure ("加载失败，请点击屏幕重试"), empty cloud list ("没有可管理的路由器")
// (both retry on a tap) and hidden once the router has been found and signed in.
//
// Under the status header sit the banners from the app service and the grid of modules, which opens the
// feature screens (by name, through ScreenFactory) past two gates: the admin sign-in and the router's
// information. A router restarted outside the app loses the sign-in: RouterSession notices, the header
// shows the router silent while it is, and the admin sign-in gate lets a screen in only with a kept
// password the router still takes (the screen's first page signs in with it), else opens the admin
// login. Push messages arrive as alerts whose confirmation opens a page in the app or, for an update,
// the download address outside it.
//
// A binding the user asks for (the binding button's "绑定") is one at a time: until its run ends, the
// screen takes no taps and another "绑定" sends nothing. It belongs to the router it was asked for: when
// the home itself moves to another router (a switch, a network change) it lets the run go at once, and
// a run whose router changed otherwise ends by itself as soon as its reply comes.
class MainViewController : public BaseViewController,
                           public HomeScreen,
                           public ModuleViewItemClickDelegate,
                           public RouterWirelessDelegate,
                           public RemoteRouterManageDelagate,
                           public RouterInfoManageDelegate,
                           public LoadingDelegate,
                           public RouterNoclipDelegate,
                           public AlertViewDelegate,
                           public RouterAutoLoginChain::Client
{
    Q_OBJECT
public:
    static constexpr int RemoteListIntervalMs = 30000;
    static constexpr qint64 BindingAlertTag = 20004;
    static constexpr qint64 ReLoginAlertTag = 20160627;
    static constexpr int BindingButtonSize = 32;
    // Tries of one router-information load started with the failure count at 0.
    static constexpr qint64 RouterInfoTries = 3;
    // Seconds between banner pages.
    static constexpr double BannerInterval = 6;
    static constexpr int UserButtonSize = 25;
    // The app service's identifier of this app, and its advert positions.
    static constexpr char AdvAppId[] = "7529077508";
    static constexpr char BannerPosition[] = "1";
    static constexpr char LaunchAdvertPosition[] = "4";
    // pushTag: what the last confirming push alert asked for.
    static constexpr int PushOpensPage = 2;
    static constexpr int PushOpensDownload = 3;

    MainViewController();
    ~MainViewController() override;

    // --- What the screen holds.
    LoadingView* loaing() const { return m_loaing; }
    RouterDropdownMenuView* menuView() const { return m_menuView; }
    Button* rightBtn() const { return m_rightBtn; }
    RepeatingTimer* timer() const { return m_timer; }
    qint64 requestRouterInfoFailNum() const { return m_requestRouterInfoFailNum; }
    // A module tap that finds no router information raises the count before it asks again.
    void setRequestRouterInfoFailNum(qint64 count) { m_requestRouterInfoFailNum = count; }
    // A binding the user asked for is out: its result will be shown.
    bool isBindingPrompt() const { return m_askedBinding != nullptr; }
    MainTopBkView* topBkView() const { return m_topBkView; }
    double contentY() const { return m_contentY; }
    double contentH() const { return m_contentH; }
    int contentTopH() const { return m_contentTopH; }
    int contentMiddleH() const { return m_contentMiddleH; }
    int contentBottomH() const { return m_contentBottomH; }
    AutoSlideScrollView* advView() const { return m_advView; }
    const QList<AdvModel>& bannerArray() const { return m_bannerArray; }
    ModuleView* moduleView() const { return m_moduleView; }
    const QList<FunctionModel>& functionArray() const { return m_functionArray; }
    int pushTag() const { return m_pushTag; }
    QString pushUrl() const { return m_pushUrl; }
    QString pushdownUrl() const { return m_pushdownUrl; }

    // --- Appearance and the header.
    // Banner sliding on, the list timer resumed (fires now), the signal-enhancement state re-read.
    void actionHomeStatus();
    void routerNoclipStauts() override;
    void changeTopBkStatus();

    // --- Finding the router (local mode).
    void startLoaingView();
    void checkRouterNetWork();
    void checkWifiBySuccess() override;
    void checkWifiByFailure() override;
    // The router answered and let the app in: information, grid, binding button, sign-in, header.
    void checkResultBySuccess();

    // --- Router information, tried again up to RouterInfoTries times.
    void checkRouterInfoByRequest();
    void RouterInfoResultBySuccess() override;
    void RouterInfoResultByFailure() override;

    // --- First login and automatic admin sign-in.
    void checkRouterFristLogin();
    bool isExitByRouterMac() const;
    void autoLoginRouter();
    // RouterAutoLoginChain::Client
    void firstLogin() override;
    void signedIn() override;

    // --- Cloud binding.
    void cloudCheckBindingByRequestNetwork();
    void openCloudPortByNetWork();
    void cloudAddRouteByRequestNetwork();
    // The router is bound: the button hides and the list is asked for again (the store already knows).
    void bindingRouterSuccess();
    void createBindingRouterBtn();
    void onClickRightEvent();

    // --- Cloud mode.
    void startCheckRemoteRouter();
    void startRemoteRouterList();
    void loopLoadRemoteList();
    void loadRemoteList();
    void remoteRouterRequsetBySucess(const QList<RouterModList>& list, bool withLocal) override;
    void remoteRouterRequsetByFalie(bool isEmpty) override;
    void onlyLocalRouterRequsetBySucess() override;
    void reCloudLogin() override;

    // --- Router switcher and router choice.
    void addTitleView(const QList<RouterModList>& list, bool withStatus);
    void loginRemoteRouter(const QList<RouterModList>& list, int selectIndex);
    // Points routerStatus at the entry. NO, after the error overlay, for a router without remote access
    // ("unsupport", or an entry whose address texts are refused): nothing changes then, the switcher's
    // choice is taken back and the router managed so far stays.
    bool remotelinkRouterByIp(const RouterModList& entry);

    // --- Reloads.
    void retryRequsetByRouterNet() override;
    void refreshViewController() override;
    void changeWifiNetWork();
    // Another router was found at the managed router's address and the app switched to it
    // (RouterFoundInPlace); homeChecks: the home's own check found it and goes on. The title and the
    // switcher name the router found at once.
    void routerFoundInPlace(bool homeChecks);

    void notificationWay();
    void alertView(AlertView* alertView, int buttonIndex) override;

    // --- Modules and the feature screens.
    // The module list for the router now in routerStatus, handed to the grid.
    void initModelData();
    // Admin sign-in gate (passAdminSignIn), then pushRouterVc.
    void ModuleViewItemClicked(qint64 tag) override;
    // Router-information gate, then the module's screen.
    void pushRouterVc(qint64 tag);
    void userInfoEvnet();
    void jumpToRouterLogin();
    void jumpToNetWorkManageVC();
    void jumpToParentVC();
    void jumpToHealthyVC();
    void jumpToOneKeyCheckVC();
    void jumpToSpeedTestVC();

    // --- Banners and the launch advert.
    void requestForAdvList();
    void loadBennerImages(const QJsonValue& list);
    void contentViewTapAction();
    void requestForLauncher();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Layout and the body of the screen, filled in with the module grid and banners.
    virtual void initMainRatio();
    virtual void initMainTopLayout();
    virtual void initMiddleLayout();
    virtual void initBottomLayout();
    virtual void initNavigationBar();
    // The three push notifications; the object is the title or the address.
    void pushPopup(const QVariant& object);
    void pushGotoNext(const QVariant& object);
    void pushDownload(const QVariant& object);

private:
    // A push alert and what its "确定" does: each answer acts on its own alert's request.
    struct PushAlert
    {
        QPointer<AlertView> alert;
        int tag = 0;
        QString url;
    };

    // The admin sign-in gate of module and banner taps: signed in, or a kept password the router still
    // takes (signed in again before the screen's first page). Otherwise the admin login opens: false.
    bool passAdminSignIn();
    void showPushAlert(int tag, const QString& message, const QString& url);
    void pushAlertAnswered(const AlertView* alertView, int buttonIndex);
    // Pushed, animated, when the screen is on a stack.
    void pushScreen(const std::shared_ptr<ViewController>& screen);
    void pushWebPage(const QString& url, const QString& title);
    void bannerTapped(int index);
    // The jump of a banner's number action (1 to 7); other numbers do nothing.
    void jumpByBannerAction(int action);
    // One run of the binding chain and who hears its end: the silent binding after a sign-in, or the
    // one the user asked for, which holds the screen's write until its end.
    class BindingRun;
    // This screen as the sign-in chain's client; null when it is not shared-owned.
    template<class T> std::shared_ptr<T> asClient();
    // A new run of the silent binding, replacing the one before; null when the screen is not shared-owned.
    std::shared_ptr<BindingRun> silentRun();
    void bindingEnded(const BindingRun& run, CloudBindingChain::End end);
    void setBindingButtonHidden(bool hidden);
    // The home leaves the router it managed: the binding asked for it no longer holds the screen. Its
    // run goes on without a listener (an accepted add is still stored).
    void letBindingGo();
    // The observers and the list timer stop: the screen has left its stack for good (its overlay went
    // with it, and the information retries stop as it leaves).
    void stopWatching();

    // The home's check of the router it manages: the local one (RouterWirelessManage) or the one with the
    // cloud list (RemoteRouterManage). One at a time: a check asked for while one is out for the same
    // router at the same address, begun since the phone last joined a Wi-Fi, is that one; one asked for
    // another router, another address, or after a later network move takes its place, and the outcome of
    // the check it replaced is not heard. Only the outcome of the check out leads on to the sign-in, the
    // admin login or the failure page.
    //
    // A network move is noticed twice: by the check the app runs on joining the Wi-Fi (which, finding
    // another router there, has the home check it) and by the user confirming the network-change alert.
    // The alert's check is not run once the home has checked, or is checking, the router now managed at
    // its address since the move: a second check would sign in again, or open the admin login twice.
    enum class Check { None, Local, Cloud };
    // False when a check begun since the latest move is already out for the router managed now: no other
    // is started.
    bool beginCheck(Check kind);
    // The last check was of the router managed now at its address, begun since the phone last joined a
    // Wi-Fi.
    bool lastCheckIsOfThisMove() const;
    // The outcome of a check of kind has come (loaded: the router let the app in): true when it is the
    // check out, which ends with it.
    bool endCheck(Check kind, bool loaded);
    // Since the phone last joined a Wi-Fi, a check of the router now managed at its address is out or
    // has loaded it.
    bool checkedSinceTheMove() const;
    // The switcher's entry of the phone's own router, and so the title, name the router now managed.
    void showManagedRouterInTitle();

    QPointer<LoadingView> m_loaing;
    QPointer<RouterDropdownMenuView> m_menuView;
    QPointer<Button> m_rightBtn;
    QPointer<RepeatingTimer> m_timer;
    qint64 m_requestRouterInfoFailNum = 0;
    QPointer<MainTopBkView> m_topBkView;

    double m_contentY = 0;
    double m_contentH = 0;
    int m_contentTopH = 0;
    int m_contentMiddleH = 0;
    int m_contentBottomH = 0;

    QPointer<AutoSlideScrollView> m_advView;
    QList<AdvModel> m_bannerArray;
    QList<QPointer<ImageView>> m_bannerViews;
    QPointer<ModuleView> m_moduleView;
    QList<FunctionModel> m_functionArray;
    int m_pushTag = 0;
    QString m_pushUrl;
    QString m_pushdownUrl;
    QList<PushAlert> m_pushAlerts;
    // The binding the user asked for, out until its end, and the latest silent one.
    std::shared_ptr<BindingRun> m_askedBinding;
    std::shared_ptr<BindingRun> m_silentBinding;
    Check m_check = Check::None; // the check out
    std::optional<ManagedRouter> m_checked; // the router and address the last check was for
    quint64 m_checkedMove = 0; // RouterAdvanceLoadManage::runs() when it began
    bool m_checkedLoaded = false; // it ended letting the app in
    // Made after a successful pre-load: the first-login state of this router was asked at once, and the
    // regular check that follows does not ask it again.
    std::optional<ManagedRouter> m_firstLoginAskedAtCreation;
};
