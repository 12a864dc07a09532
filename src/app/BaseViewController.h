#pragma once

#include "platform/ui/ViewController.h"
#include "service/net/NetWorkManage.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AttachedProgressHUD;
class TapGuard;
class Button;
class QEvent;
class QObject;
class QWidget;

// Base of the app's full screens: a page view per appearance under the class name, the orange and
// white navigation-bar styles, the standard back and right buttons, and the ways back home.
//
// How a screen works with the rest of the kit:
// - Requests go through NetWorkManage with both callbacks wrapped in keepAlive() (delays through
//   after()), so a popped screen is still whole when its reply comes; never capture a bare `this` in
//   a network or timer callback otherwise.
// - Replies are read with RouterReply::outcome() (ReplyOutcome<T>::transportFailure() in the failure
//   callback), and the message comes from ReplyTexts unless the screen has words of its own.
// - A screen of another feature is opened with ScreenFactory::make("ClassName", options), never by
//   including its header; a screen others open is registered in its feature's registerScreens().
// - A write the user started (a save, a delete, a binding) runs to its end and stores its result even
//   when its screen has been popped meanwhile: put it where the screen is not needed (a flow in
//   src/service, or a callback that stores before it shows). Only the screen's own display steps
//   (messages, overlays, moving the stack) are skipped then. A screen that is gone shows nothing and
//   receives nothing: once off its stack it gives up its delegate places and observers, and where a
//   loader has per-run answers it passes one, so it never hears another caller's outcome. A display
//   step finds the screen gone by isOnStack() (popSelfAnimated() checks already).
// - Overlays belong to the screen that showed them: show and remove them through the screen's own
//   showLoadingView()/removeLoadingView() and showProgress...()/dismissProgress(), never through
//   LoadingManager or ProgressHUD directly. Another screen's removal leaves them, and a screen that
//   leaves its stack takes its loading overlay and its spinner with it (a message runs its time). Off
//   its stack a screen shows nothing.
// - One request per intent: a write starts with beginWrite() (see there); while it is out, the screen's
//   send buttons and the alerts that confirm them send nothing more.
// - A screen works for one router (screenRouter()): the router managed when its view loaded, or, for a
//   screen opened from another screen than the home, that screen's router; a screen the home opens works
//   for the router the home manages (openFor()), whatever lies under it. Its router pages go through
//   routerRequests(), so that a form loaded from that router, or a record a confirmation acts on, is sent
//   to that router only: once another router is managed (the user picked one, or a check found another
//   router at the address), a page fails as if unanswered and the screen shows its usual failure, the
//   user's entries left as they are. A write or a typed password also goes only after the router at the
//   address has named itself (NetWorkManage::forRouter). The same router reached at another address (the
//   relay, then its own network) is still the screen's router.
class BaseViewController : public ViewController
{
    Q_OBJECT
public:
    // Theme orange, RGB (255, 138, 1).
    static QColor themeOrange();

    BaseViewController();
    ~BaseViewController() override;

    // How the screen was shown: 1 presented modally, 2 to be left for the root of the stack, any other
    // value pushed one level. Decides what back() does.
    int _fromType() const { return m_fromType; }
    void set_fromType(int fromType) { m_fromType = fromType; }

    void adjustFrameForIOS7();
    // The bar is shared by the whole stack: the style a screen chose is put back each time it appears.
    // A screen that chooses none gets the style its standard buttons are drawn for (the white back
    // arrow and white titles the orange bar, the orange ones the white bar), so they stay visible
    // whichever screen opened it; one with neither keeps the bar as it finds it.
    void navBarByOranegColor();
    void navBarByWhiteColor();

    // The right button's action; screens with a save button override it.
    virtual void afterConfigurationFinished(QObject* sender);
    virtual void back(QObject* sender);
    // Pops this screen while it is the top of its navigation stack; otherwise (covered by another
    // screen, already popped, not on a stack) does nothing, so a late success never pops someone else.
    void popSelfAnimated(bool animated);
    // Pop to the home screen; the refresh variant first has home restart its loading. Only from a screen
    // on its stack.
    void goHomeVC();
    void goHomeRefreshVC();

    void createNavLeftBtnByOrangeColor();
    void createNavLeftBtn();
    void createNavLeftNsstringBtnByOrangeColor(const QString& title);
    void createNavLeftNsstringBtn(const QString& title);
    void createNavRightByOrangeBtn(const QString& title);
    void createNavRightBtn(const QString& title);

    // The router the screen works for (its MAC; nothing when no router was known), fixed when its view
    // loaded (the opener's when another screen than the home opened it), and the requests that go to it
    // alone.
    const std::optional<QString>& screenRouter() const { return m_screenRouter; }
    NetWorkManage routerRequests() const;
    // Before it is shown: the home opens the screen for the router it manages, so the screen works for
    // that router wherever it lands on the stack (the admin login the home's check opens by itself may
    // land over a screen of the router managed before).
    void openFor(const std::optional<QString>& router);

    // The view the screen's loading overlay covers: its navigation controller's view (bar included),
    // null off a stack.
    QWidget* overlayHost() const;

    // The modal loading overlay over overlayHost(), owned by this screen.
    void showLoadingView(const QString& text);
    void removeLoadingView();
    // The window's progress overlay, owned by this screen: a spinner with a status, or a message that
    // goes by itself.
    void showProgress(const QString& status);
    void showProgressError(const QString& message);
    void showProgressSuccess(const QString& message);
    void dismissProgress();
    // A progress overlay attached to overlayHost(), owned by this screen: the screen hides it when done
    // (hide(animated)), and it goes with the screen. Null off a stack.
    AttachedProgressHUD* showAttachedProgress(bool animated);

    // One request per intent. beginWrite() starts a write of this screen (a save, a delete, a binding)
    // and returns its token, or null while another write of this screen is out: the caller then sends
    // nothing. The write is out until the last copy of the token is gone, so keep it in the request's
    // callbacks, and in the wait that follows a success, up to the screen's own end of the write.
    // Meanwhile the screen takes no taps or keys on its view and its right button; its back button
    // still works, and a write left behind runs to its end.
    //
    // A screen that takes no taps must show that it works. A write whose screen puts up an overlay of
    // its own from its first request on begins with OwnOverlays. One that shows none begins with
    // PlainProgress: the progress overlay shows a spinner without text from here to the write's end. It
    // is the screen's (it leaves with the screen), yet kept apart from the screen's own progress overlay:
    // a status or message the screen shows meanwhile lies over it, and its end takes no message away.
    enum class WriteShows { OwnOverlays, PlainProgress };
    using WriteToken = std::shared_ptr<void>;
    [[nodiscard]] WriteToken beginWrite(WriteShows shows = WriteShows::OwnOverlays);
    bool isWriteOut() const { return m_writesOut > 0; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didLeaveStack() override;

private:
    enum class BarStyle { None, Orange, White };

    void goHome(bool refresh);
    void setLeftButton(Button* button, BarStyle drawnFor);
    void setRightButton(Button* button, BarStyle drawnFor);
    void applyBarStyle(BarStyle style);
    void endWrite();

    int m_fromType = 0;
    std::optional<QString> m_screenRouter;
    bool m_openedByHome = false; // openFor() fixed m_screenRouter
    BarStyle m_barStyle = BarStyle::None; // chosen by the screen
    BarStyle m_buttonsDrawnFor = BarStyle::None; // the bar its standard buttons show on
    int m_writesOut = 0;
    // Owns the plain spinner of a PlainProgress write in the progress overlay, so that it neither
    // replaces nor is replaced by what the screen itself shows there.
    QObject m_writeSpinner;
    // Drops the taps and keys on the view and the right button while a write is out.
    std::unique_ptr<TapGuard> m_writeGuard;
    // Hosts this screen has put a loading overlay on.
    QList<QPointer<QWidget>> m_overlayHosts;
    QList<QPointer<AttachedProgressHUD>> m_attached;
};
