#pragma once

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class Button;
class ImageView;
class InternetLinkProbe;
class MCGIFImageView;
class RepeatingTimer;

// The upper part of the home screen: the link from the phone through the router to the Internet, the
// Internet probe that colours the router-to-Internet line, and the signal-enhancement toggle
// ("关闭穿墙" / "开启穿墙", through-wall mode) with its animation while the mode is on. It also applies
// the energy-saving switch's change, since energy saving is the same router setting seen the other way
// round: energy saving on = signal enhancement "OFF".
//
// Layout on a 320 × 568 reference screen: horizontal sizes scale by the window's width W, vertical ones
// by its height H; h is the header's own height.
//
// Until the first changeStatus it shows the toggle in its mode-on look, the animation, a green line 1
// and a red line 2. The home tells it when the router stops and starts answering (linkRouter). The
// probing itself is InternetLinkProbe's; the operations of the same names here only call into it.
//
// A view, not a screen: its request callbacks reach it through a QPointer, so a reply that comes after
// the header has gone changes nothing, and one about a router no longer managed changes nothing of the
// router that is.
class MainTopBkView final : public QWidget
{
    Q_OBJECT
public:
    // The toggle's background while the mode is on, and while it is off.
    static QColor openColor() { return QColor(255, 144, 7); }
    static QColor closeColor() { return QColor(255, 162, 51); }
    static constexpr int ToastMs = 1000;

    // initWithFrame:
    explicit MainTopBkView(const QRect& frame, QWidget* parent = nullptr);
    ~MainTopBkView() override;

    void initTopBK();
    void initLinkStatus();
    void changeNoclip();
    void gifWifiAnimation();

    // The refresh after a router check: probes again and shows the toggle as routerStatus says.
    void changeStatus();

    void startPing();
    void ping();
    void pingResult(bool reachable);
    void stopPing();
    // Line 2 keeps its x, y and width: green and 2 high for a link, red and 10 high for none. Never green
    // while the router does not answer.
    void linkInterNet(bool linked);
    // Line 1, the phone to the router, the same way: red while the router does not answer (the Internet
    // probe stops and line 2 turns red too), green again once it does, and the Internet is probed anew.
    void linkRouter(bool linked);
    bool isRouterLinked() const { return m_routerLinked; }

    // The toggle's action: asks the router for the other mode.
    void noclipOnClick();
    // The settled look: border white 0.4, white title, background and title by isOpen / on.
    void changeNoclipBtn(bool on);
    void gifAnimationShow(bool show);
    // On "changeCross": sends the mode the energy-saving switch wrote into routerCrossOpen.
    void healthChangeStatus();

    bool isOpen() const { return m_isOpen; }
    bool isLinkNetWorkStatus() const;
    ImageView* computer() const { return m_computer; }
    ImageView* linkLine1() const { return m_linkLine1; }
    ImageView* router() const { return m_router; }
    ImageView* linkLine2() const { return m_linkLine2; }
    ImageView* internet() const { return m_internet; }
    ImageView* topBK() const { return m_topBK; }
    Button* noclipBtn() const { return m_noclipBtn; }
    MCGIFImageView* gifImageView() const { return m_gifImageView; }
    // Present only while probing.
    RepeatingTimer* timer() const;

private:
    void sendingLook();
    // The answers of the router mac: one that is no longer managed changes nothing of the one that is.
    void toggleAnswered(bool done, const std::optional<QString>& mac);
    void healthAnswered(bool done, const std::optional<QString>& mac);
    // Tells the energy-saving screen how the change ended.
    void postHealthResult(bool accepted);

    bool m_isOpen = false;
    bool m_routerLinked = true;
    ImageView* m_topBK = nullptr;
    ImageView* m_computer = nullptr;
    ImageView* m_linkLine1 = nullptr;
    ImageView* m_router = nullptr;
    ImageView* m_linkLine2 = nullptr;
    ImageView* m_internet = nullptr;
    Button* m_noclipBtn = nullptr;
    MCGIFImageView* m_gifImageView = nullptr;
    InternetLinkProbe* m_probe = nullptr;
};
