#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>

class Button;
class QObject;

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
//   step finds the screen gone by a null navigationController() (popSelfAnimated() checks already).
class BaseViewController : public ViewController
{
    Q_OBJECT
public:
    // Theme orange, RGB (255, 138, 1).
    static QColor themeOrange();

    BaseViewController();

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
    // Pop to the home screen; the refresh variant first has home restart its loading.
    void goHomeVC();
    void goHomeRefreshVC();

    void createNavLeftBtnByOrangeColor();
    void createNavLeftBtn();
    void createNavLeftNsstringBtnByOrangeColor(const QString& title);
    void createNavLeftNsstringBtn(const QString& title);
    void createNavRightByOrangeBtn(const QString& title);
    void createNavRightBtn(const QString& title);

protected:
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum class BarStyle { None, Orange, White };

    void goHome(bool refresh);
    void setLeftButton(Button* button, BarStyle drawnFor);
    void setRightButton(Button* button, BarStyle drawnFor);
    void applyBarStyle(BarStyle style);

    int m_fromType = 0;
    BarStyle m_barStyle = BarStyle::None; // chosen by the screen
    BarStyle m_buttonsDrawnFor = BarStyle::None; // the bar its standard buttons show on
};
