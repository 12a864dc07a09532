/*
 * Runs the SMS code step of an account form. A "CountDown" broadcast leads to testPhoneNumber,
 * whose reply (phoneStatusAnswered) may call startCountDown; that sends the code request
 * (getVerificationCode) and starts a timer whose ticks (changeAgainSMSButtonState) count the
 * button down from 60. Config supplies each form's status table and messages, and the host is held
 * weakly. Every UI change goes through tell or apply, which do nothing once the host or the button
 * is gone. m_hostShown gates both the broadcast and the status reply, and m_checking blocks a
 * second check while one is out.
 */
#include "VerificationCodeFlow.h"

#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/cloud/CheckPhoneNumberModel.h"
#include "service/records/cloud/LoginModel.h"
#include "service/util/StaticTool.h"

namespace {

// The fallback error text: used for a failed request, for a retState other than 1 and for an
// unknown retReason.
const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
const QString kGetCode = QStringLiteral("获取验证码");

// A reply without the wrapper reads as a record with nothing set.
template<class T> T recordOf(const QJsonValue& reply)
{
    return RouterReply::record<T>(reply).value_or(T {});
}

} // namespace

VerificationCodeFlow::Config VerificationCodeFlow::Config::registration()
{
    // grey keeps the title and disables the button; orange keeps the title and enables it.
    const ButtonLook grey { std::nullopt, Tint::SystemGrey, false };
    const ButtonLook orange { std::nullopt, Tint::Orange, true };
    Config config;
    config.checksPhoneStatus = true;
    // Registration goes on for status 0. Status 1 shows its error and sends its analytics event.
    config.startStatus = 0;
    config.statusRows = {
        { 1, QStringLiteral("手机号码已注册"), QStringLiteral("CLOUDUSER_REGISTER_FAIL_REGISTERED"), grey },
        { 2, QStringLiteral("手机号码有误"), QString(), grey },
        { 3, QStringLiteral("服务器异常,请稍候再试"), QString(), orange },
    };
    config.emptyPhoneMessage = QStringLiteral("请输入手机号码");
    config.invalidPhoneMessage = QStringLiteral("手机号码不合法");
    config.countingTint = Tint::SystemGrey;
    return config;
}

VerificationCodeFlow::Config VerificationCodeFlow::Config::passwordReset()
{
    const ButtonLook grey { std::nullopt, Tint::SystemGrey, false };
    const ButtonLook orange { std::nullopt, Tint::Orange, true };
    Config config;
    config.checksPhoneStatus = true;
    // Password reset is the reverse: status 1 goes on, and status 0 is an error.
    config.startStatus = 1;
    config.statusRows = {
        { 0, QStringLiteral("手机号码未注册"), QString(), grey },
        { 2, QStringLiteral("手机号码有误"), QString(), grey },
        { 3, QStringLiteral("服务器异常,请稍候再试"), QString(), orange },
    };
    config.emptyPhoneMessage = QStringLiteral("手机号不能为空");
    config.invalidPhoneMessage = QStringLiteral("输入正确的手机号");
    config.countingTint = Tint::SystemGrey;
    // Logs the seconds left before each tick counts down: 60, 59, … 0, which is 61 calls from the
    // immediate first fire to the tick that stops the timer.
    config.tickLog = [](qint64 timeIndex) { qInfo("%lld", static_cast<long long>(timeIndex)); };
    return config;
}

VerificationCodeFlow::VerificationCodeFlow(Config config, Host* host)
    : m_config(std::move(config))
    , m_host(host)
{
    NotificationCenter::shared().addObserver(NotificationNames::CountDown, this, [this](const QVariant&) {
        // Every form alive hears the tap; only the one on screen posted it.
        if (!m_hostShown || m_checking)
            return;
        // A config that skips the check (binding) validates and sends at once.
        if (m_config.checksPhoneStatus)
            testPhoneNumber();
        else
            startCountDown();
    });
}

// The countdown timer is a child: it goes with the flow.
VerificationCodeFlow::~VerificationCodeFlow() = default;

void VerificationCodeFlow::setHostShown(bool shown)
{
    // Hiding stops the countdown; a status reply that comes later sees m_hostShown false and only
    // restores the button.
    m_hostShown = shown;
    if (!shown)
        stop();
}

void VerificationCodeFlow::testPhoneNumber()
{
    Host* host = m_host.get();
    if (!host)
        return;
    // Kept in a QPointer so that the reply restyles the very button that was turned off, or
    // nothing if that button has been destroyed.
    m_checkedButton = host->codeButton();
    // One check, and one code, per tap: the button stays off until the check has answered.
    m_checking = true;
    apply(m_checkedButton, { std::nullopt, m_config.countingTint, false });
    QueryParams params;
    params.insert(QStringLiteral("phone"), host->phoneNumber());
    const auto self = shared_from_this();
    NetWorkManage::sharedClient().CloudTestPhoneNumberGetHttpWithParams(
        params,
        [self](const QJsonValue& reply) {
            const auto record = recordOf<CheckPhoneNumberModel>(reply);
            // A failed request passes status 0 with handled false, so that status is never read.
            self->phoneStatusAnswered(record.retState == 1, record.phoneStatus);
        },
        [self](const std::optional<HttpTool::Error>&) { self->phoneStatusAnswered(false, 0); });
}

void VerificationCodeFlow::phoneStatusAnswered(bool handled, int phoneStatus)
{
    m_checking = false;
    // The button as it was before the tap, unless the answer gives it another look below.
    const ButtonLook orange { std::nullopt, Tint::Orange, true };
    // A form that was left must not send a code nor start a countdown nobody stops.
    if (!m_hostShown) {
        apply(m_checkedButton, orange);
        return;
    }
    if (!handled) {
        tell(Overlay::Error, kNoConnection);
        apply(m_checkedButton, orange);
        return;
    }
    // With the registration config, status 0 ends here: the number is free and the code is sent.
    if (phoneStatus == m_config.startStatus) {
        // A countdown that starts gives the button its own look; one that does not, the old one.
        startCountDown();
        // startCountDown returns without a timer on an empty or invalid phone, so the button needs
        // its enabled look back. With a timer, the first tick has already set the counting look.
        if (!m_timer)
            apply(m_checkedButton, orange);
        return;
    }
    // The first row matching the status wins. A status with no row falls through to the orange
    // look below.
    for (const StatusRow& row : std::as_const(m_config.statusRows)) {
        if (row.phoneStatus != phoneStatus)
            continue;
        tell(Overlay::Error, row.message);
        if (!row.event.isEmpty())
            UsageAnalyticsClient::event(row.event);
        // A row without a look gets the orange one.
        apply(m_checkedButton, row.look.value_or(orange));
        return;
    }
    apply(m_checkedButton, orange);
}

void VerificationCodeFlow::startCountDown()
{
    Host* host = m_host.get();
    if (!host)
        return;
    const QString phone = host->phoneNumber();
    if (phone.isEmpty()) {
        tell(Overlay::Error, m_config.emptyPhoneMessage);
        return;
    }
    if (!StaticTool::validateMobile(phone)) {
        tell(Overlay::Error, m_config.invalidPhoneMessage);
        return;
    }
    // The code request goes out before the timer exists, and the countdown starts whatever its
    // reply will say.
    getVerificationCode(phone);
    // The host may have gone while the request was being sent.
    host = m_host.get();
    if (!host)
        return;
    m_verificationBtn = host->codeButton();
    // stop() only drops an earlier timer and leaves m_timeIndex alone, so a second start restarts
    // at 60.
    m_timeIndex = CountdownSeconds;
    stop();
    auto* timer = new RepeatingTimer(
        TickMs, [this] { changeAgainSMSButtonState(); }, this);
    m_timer = timer;
    timer->start();
    // Fired at once so the button reads "重试(60)" straight away instead of one second later.
    timer->fire();
}

void VerificationCodeFlow::getVerificationCode(const QString& phone)
{
    tell(Overlay::Status, kGetCode);
    QueryParams params;
    params.insert(QStringLiteral("phone"), phone);
    params.insert(QStringLiteral("ownMac"), AdvertisingId::uuidString());
    const auto self = shared_from_this();
    NetWorkManage::sharedClient().CloudSendVerificationCodeByPostHtppWithParams(
        params,
        [self](const QJsonValue& reply) {
            const auto record = recordOf<LoginModel>(reply);
            // retReason is passed on only when retState is 1; otherwise handled is false and it is
            // ignored.
            self->sendCodeAnswered(record.retState.intValue() == 1, record.retReason.intValue());
        },
        [self](const std::optional<HttpTool::Error>&) { self->sendCodeAnswered(false, 0); });
}

std::optional<QString> VerificationCodeFlow::sendCodeError(int retReason)
{
    switch (retReason) {
    case 103:
        return QStringLiteral("提交过快");
    case 104:
        return QStringLiteral("系统忙");
    case 105:
        return QStringLiteral("短信内容包含敏感词");
    case 106:
        return QStringLiteral("信息长度错误");
    case 107:
        return QStringLiteral("手机号填写错误");
    case 108:
        return QStringLiteral("手机号码为空");
    case 109:
        return QStringLiteral("无发送额度");
    case 110:
        return QStringLiteral("不在发送时间内");
    case 111:
        return QStringLiteral("超出该账户当月发送额度限制");
    case 8009:
        return QStringLiteral("服务器异常");
    default:
        return std::nullopt;
    }
}

void VerificationCodeFlow::sendCodeAnswered(bool handled, int retReason)
{
    if (!handled) {
        tell(Overlay::Error, kNoConnection);
        return;
    }
    // retReason 0 is the only success.
    if (retReason == 0) {
        tell(Overlay::Success, QStringLiteral("验证码获取成功"));
        return;
    }
    // An unknown code would otherwise leave "获取验证码" up until the form goes away.
    tell(Overlay::Error, sendCodeError(retReason).value_or(kNoConnection));
}

void VerificationCodeFlow::changeAgainSMSButtonState()
{
    if (m_config.tickLog)
        m_config.tickLog(m_timeIndex);
    // At 3 the button shows "重试(3)" and the index drops to 2; after the ticks at 2 and 1, the tick
    // at 0 restores the button and stops the timer.
    if (m_timeIndex > 0) {
        apply(m_verificationBtn, { QStringLiteral("重试(%1)").arg(m_timeIndex), m_config.countingTint, false });
        --m_timeIndex;
        return;
    }
    // One title from here on: a later disabled button must not read "重试(1)".
    apply(m_verificationBtn, { kGetCode, Tint::Orange, true });
    stop();
}

void VerificationCodeFlow::stop()
{
    if (!m_timer)
        return;
    // m_timer is cleared before stopping, so the flow sees no timer even while this timer's tick
    // is still returning.
    RepeatingTimer* timer = m_timer;
    m_timer = nullptr;
    timer->stop();
    // Possibly from inside its own tick.
    timer->deleteLater();
}

void VerificationCodeFlow::changeButtonStuatsOn()
{
    if (Host* host = m_host.get())
        apply(host->codeButton(), { std::nullopt, Tint::Orange, true });
}

void VerificationCodeFlow::changeButtonStuatsOff()
{
    if (Host* host = m_host.get())
        apply(host->codeButton(), { std::nullopt, m_config.countingTint, false });
}

void VerificationCodeFlow::tell(Overlay overlay, const QString& text)
{
    if (Host* host = m_host.get())
        host->showOverlay(overlay, text);
}

void VerificationCodeFlow::apply(QObject* button, const ButtonLook& look)
{
    Host* host = m_host.get();
    // A destroyed button reads as null through its QPointer and is skipped, as is a host that has
    // gone.
    if (host && button)
        host->applyButtonLook(button, look);
}
