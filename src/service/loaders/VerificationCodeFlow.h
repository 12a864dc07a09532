#pragma once

#include "platform/Scheduler.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The SMS code of the account forms (registration, password reset, phone binding): the tap on the
// code button is broadcast as "CountDown"; the form checks the phone number with the cloud, has the
// cloud text a code to it, and counts 60 seconds down on the button. Each form hosts one flow, gives it
// its values (Config) and shows what it reports (Host): button looks and progress-overlay messages.
// clang-format off
//
// | step                 | what happens                                                                    |
// |----------------------|---------------------------------------------------------------------------------|
// | "CountDown"          | only while the host is shown: testPhoneNumber, or startCountDown without the   |
// |                      | status check (binding)                                                          |
// | testPhoneNumber      | takes the code button and turns it off (countingTint) while the check is out,   |
// |                      | so a second tap sends nothing; "login/checkPhoneStatus?" with "phone" = the     |
// |                      | host's phone row (empty when nothing was typed)                                 |
// | status reply         | the button back on (orange) unless a step below gives it a look; the rest only  |
// |                      | while the host is shown; "retLogin" (none reads as an empty record):            |
// |                      |   retState ≠ 1, or a failed request: error "无法连接，请检查网络"              |
// |                      |   phoneStatus = Config::startStatus: startCountDown                              |
// |                      |   a phoneStatus of Config::statusRows: its error, event and look                |
// |                      |   any other phoneStatus: nothing more                                           |
// | startCountDown       | empty phone: error emptyPhoneMessage; not a mobile number: invalidPhoneMessage; |
// |                      | else getVerificationCode, take verificationBtn, timeIndex 60, a running         |
// |                      | countdown stopped, a 1 s RepeatingTimer started and fired at once               |
// | getVerificationCode  | status "获取验证码"; "login/sendVerificationCode" with "phone" and "ownMac"     |
// |                      | (the advertising identifier, read now)                                          |
// | send-code reply      | "retLogin": retState ≠ 1 or a failed request: error "无法连接，请检查网络";     |
// |                      | retReason 0: success "验证码获取成功"; 103 … 111 and 8009: their error;         |
// |                      | any other code: error "无法连接，请检查网络" (a status left up would stay)      |
// | each tick            | Config::tickLog hears timeIndex (if set); then                                  |
// |   timeIndex > 0      | "重试(<timeIndex>)", countingTint, disabled; timeIndex − 1                       |
// |   timeIndex 0        | "获取验证码", orange, enabled; the timer stopped and dropped                   |
// | host hidden          | the countdown stopped and dropped; the button keeps the last tick's look        |
//
// clang-format on
//
// The countdown runs whatever the send-code reply says. A request's callbacks share ownership of the
// flow, so a reply still finds it after its screen has gone; the status reply then does nothing (the
// host is no longer shown), and the send-code reply reaches the host only if the host still exists.
// "CountDown" is a broadcast: every form alive hears it, which is why a hidden host ignores it.
class VerificationCodeFlow final : public QObject, public std::enable_shared_from_this<VerificationCodeFlow>
{
    Q_OBJECT
public:
    static constexpr qint64 CountdownSeconds = 60;
    static constexpr int TickMs = 1000;

    enum class Tint {
        Orange, // RGB(255, 138, 1)
        SystemGrey, // 50 % white
        LightGrey, // RGB(224, 224, 224)
    };
    // What the code button shows. No title: the title stays as it is.
    struct ButtonLook
    {
        std::optional<QString> title;
        Tint tint = Tint::Orange;
        bool enabled = true;

        bool operator==(const ButtonLook&) const = default;
    };
    enum class Overlay { Status, Error, Success };

    // A phone status other than the one that starts the countdown.
    struct StatusRow
    {
        int phoneStatus = 0;
        QString message; // error overlay
        QString event; // analytics event; empty: none
        std::optional<ButtonLook> look; // none: the button stays as it is
    };

    struct Config
    {
        // False: "CountDown" goes straight to startCountDown.
        bool checksPhoneStatus = true;
        int startStatus = 0;
        QList<StatusRow> statusRows;
        QString emptyPhoneMessage;
        QString invalidPhoneMessage;
        // The button while counting down, and after changeButtonStuatsOff.
        Tint countingTint = Tint::SystemGrey;
        // Called at each tick with the seconds left, before the tick counts one down.
        std::function<void(qint64 timeIndex)> tickLog;

        // The registration form's values.
        static Config registration();
        // The password reset's: the number must belong to an account, and each tick is logged.
        static Config passwordReset();
    };

    // The form that hosts the flow. Held without ownership.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The phone row's text as typed; empty when nothing was typed.
        virtual QString phoneNumber() = 0;
        // The code row's button as the form shows it now; null when there is none.
        virtual QObject* codeButton() = 0;
        // button: one of those codeButton() gave, possibly gone since (then null).
        virtual void applyButtonLook(QObject* button, const ButtonLook& look) = 0;
        virtual void showOverlay(Overlay overlay, const QString& text) = 0;
    };

    // Make with std::make_shared: pending requests hold the flow.
    VerificationCodeFlow(Config config, Host* host);
    ~VerificationCodeFlow() override;

    // The host tells when it comes on screen (viewWillAppear) and when it goes (viewWillDisappear,
    // where it also dismisses its progress overlay); going stops the countdown. Not shown until told.
    void setHostShown(bool shown);
    bool isHostShown() const { return m_hostShown; }

    void testPhoneNumber();
    void startCountDown();
    void getVerificationCode(const QString& phone);
    // The timer's tick.
    void changeAgainSMSButtonState();
    // Stops and drops the countdown timer; the button keeps its look.
    void stop();

    // The edits of the form: the code button on (orange, enabled) or off (countingTint, disabled).
    void changeButtonStuatsOn();
    void changeButtonStuatsOff();

    // The button the countdown runs on, taken when it started.
    QObject* verificationBtn() const { return m_verificationBtn; }
    qint64 timeIndex() const { return m_timeIndex; }
    RepeatingTimer* timer() const { return m_timer; }

    // The texts of the send-code reply: the overlay for retReason code; nothing for a code not listed.
    static std::optional<QString> sendCodeError(int retReason);

private:
    // handled: the request got through and its retState reads 1.
    void phoneStatusAnswered(bool handled, int phoneStatus);
    void sendCodeAnswered(bool handled, int retReason);
    void tell(Overlay overlay, const QString& text);
    void apply(QObject* button, const ButtonLook& look);

    Config m_config;
    WeakDelegate<Host> m_host;
    bool m_hostShown = false;
    QPointer<QObject> m_checkedButton;
    // A phone check is out: "CountDown" is ignored until it answers.
    bool m_checking = false;
    QPointer<QObject> m_verificationBtn;
    qint64 m_timeIndex = 0;
    QPointer<RepeatingTimer> m_timer;
};
