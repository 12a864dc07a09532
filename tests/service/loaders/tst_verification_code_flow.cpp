/*
 * Drives VerificationCodeFlow against an emulated cloud through Form, a host that turns every
 * button look and overlay into text, so each test can compare what the user would have seen. init
 * builds a fresh environment, installs a cloud with one registered account, and makes a shown flow
 * over the form. The HTTP send observer lists each request's method: GET for the phone status
 * check and POST for the code request. Countdown tests move the shared Scheduler's virtual clock
 * by hand, while replies arrive on their own and are awaited with QTRY macros. Tests that must
 * know every reply was handled drop their last reference and wait for the flow to expire.
 */
#include "TestEnvironment.h"
#include "emulator/EmulatedCloud.h"
#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/loaders/VerificationCodeFlow.h"
#include "service/net/HttpTool.h"

#include <QtTest>

#include <memory>

using Flow = VerificationCodeFlow;

namespace {

// The one number init gives an account, so the emulated cloud reports it registered; kFree has
// none.
const QString kRegistered = QStringLiteral("13800138000");
const QString kFree = QStringLiteral("13912345678");
// Both paths key the emulator's faults and request logs: the status check goes to the first, the
// code request to the second.
const QString kStatusPath = QStringLiteral("/VT_Cloud_Encryption/login/checkPhoneStatus");
const QString kSendPath = QStringLiteral("/VT_Cloud_Encryption/login/sendVerificationCode");

// Maps each tint to the word the expected looks use; "?" is reached only by a value outside the
// three enumerators.
QString tintName(Flow::Tint tint)
{
    switch (tint) {
    case Flow::Tint::Orange:
        return "orange";
    case Flow::Tint::SystemGrey:
        return "grey";
    case Flow::Tint::LightGrey:
        return "light grey";
    }
    return "?";
}

// "<title> <tint> on|off", the title left out when the look keeps it.
QString describe(const Flow::ButtonLook& look)
{
    // A disabled SystemGrey look with no title reads "grey off"; with a title T it reads "T grey
    // off".
    QString text = look.title ? *look.title + " " : QString();
    return text + tintName(look.tint) + (look.enabled ? " on" : " off");
}

// The form as the flow sees it: the phone row's text, one code button, and what it was told.
class Form final : public QObject, public Flow::Host
{
public:
    QString phone;
    // Only its address matters: applyButtonLook checks that each look is aimed at this object.
    QObject button;
    QStringList looks; // describe() of each look, in order
    QStringList overlays; // "status: …", "error: …", "success: …"

    QString phoneNumber() override { return phone; }
    QObject* codeButton() override { return &button; }
    void applyButtonLook(QObject* target, const Flow::ButtonLook& look) override
    {
        // QCOMPARE returns from this method on a mismatch, so a look aimed elsewhere fails the
        // test and is not recorded.
        QCOMPARE(target, &button);
        looks << describe(look);
    }
    void showOverlay(Flow::Overlay overlay, const QString& text) override
    {
        // Indexed by the Overlay enumerator's integer value, so this order has to follow Overlay's
        // declaration.
        const char* kinds[] = { "status", "error", "success" };
        overlays << QString("%1: %2").arg(kinds[int(overlay)], text);
    }
};

// A fault carrying only a raw body, which the emulator returns in place of its own answer for the
// faulted path.
EmulatorServer::Fault replyWith(const QByteArray& body)
{
    EmulatorServer::Fault fault;
    fault.rawBody = body;
    return fault;
}

} // namespace

class TestVerificationCodeFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test starts from a new environment, cloud, form and flow, so faults, request logs
        // and stored codes never carry over.
        m_env = std::make_unique<TestEnvironment>();
        EmulatedCloudState state;
        state.accounts = { { kRegistered, {}, kRegistered, "Registered", "sunflower-1", {}, true } };
        m_cloud = std::make_unique<EmulatedCloud>(state);
        m_cloud->install(m_env->emulator());
        m_form = std::make_unique<Form>();
        // The registration config checks the phone status first. setHostShown(true) matters
        // because a hidden flow ignores CountDown and drops late status replies.
        m_flow = std::make_shared<Flow>(Flow::Config::registration(), m_form.get());
        m_flow->setHostShown(true);
        m_sent.clear();
        // Recording methods tells the status check (GET) from the code request (POST) without
        // reading the emulator logs.
        HttpTool::setSendObserver([this](const HttpTool::Sent& sent) { m_sent << sent.method; });
    }
    void cleanup()
    {
        // Tears down in the reverse order of init: the flow goes before the form it was handed a
        // raw pointer to, and the cloud before the environment whose emulator it was installed on.
        m_flow.reset();
        m_form.reset();
        m_cloud.reset();
        m_env.reset();
    }

    // A flow lives while a request of its own is pending; once the form lets go, its going away tells
    // that every reply has been handled.
    void phoneStatusDecidesTheNextStep_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("reply"); // empty: the emulated cloud answers
        QTest::addColumn<int>("httpStatus"); // not 0: the request fails with it
        QTest::addColumn<QStringList>("overlays");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("looks");
        QTest::addColumn<bool>("sendsCode");

        // The same overlay for a reply with retState not 1, a reply without retLogin, and a failed
        // request alike.
        const QString noConnection = "error: 无法连接，请检查网络";
        // Row names that start with a number give the phoneStatus the check returns. Only status 0
        // for a number the flow accepts goes on to a code request, whose countdown leaves the
        // button at its first tick.
        QTest::newRow("0, not registered: the countdown starts")
            << kFree << QByteArray() << 0 << QStringList { "status: 获取验证码", "success: 验证码获取成功" }
            << QStringList {} << QStringList { "重试(60) grey off" } << true;
        // The emulated cloud answers 1 for kRegistered. The button stays grey, and an analytics
        // event is logged; this is the only row with one.
        QTest::newRow("1, registered") << kRegistered << QByteArray() << 0 << QStringList { "error: 手机号码已注册" }
                                       << QStringList { "CLOUDUSER_REGISTER_FAIL_REGISTERED" }
                                       << QStringList { "grey off" } << false;
        // The emulated cloud answers a five-digit number with status 2, and the button also stays
        // grey.
        QTest::newRow("2, not a phone number") << "12345" << QByteArray() << 0 << QStringList { "error: 手机号码有误" }
                                               << QStringList {} << QStringList { "grey off" } << false;
        // Forced replies with retState 1 are read: status 3 gives an error, status 7 gives
        // nothing, and both hand the button back as orange on.
        QTest::newRow("3, server error") << kFree << QByteArray(R"({"retLogin":{"retState":1,"phoneStatus":3}})") << 0
                                         << QStringList { "error: 服务器异常,请稍候再试" } << QStringList {}
                                         << QStringList { "orange on" } << false;
        QTest::newRow("another status: nothing")
            << kFree << QByteArray(R"({"retLogin":{"retState":1,"phoneStatus":7}})") << 0 << QStringList {}
            << QStringList {} << QStringList { "orange on" } << false;
        // With retState 0 the flow ignores phoneStatus, even the 0 that would send a code.
        QTest::newRow("retState not 1") << kFree << QByteArray(R"({"retLogin":{"retState":0,"phoneStatus":0}})") << 0
                                        << QStringList { noConnection } << QStringList {} << QStringList { "orange on" }
                                        << false;
        // A body whose only object is retAdd is read as an empty retLogin record, which does not
        // pass as a good reply.
        QTest::newRow("no retLogin: an empty record")
            << kFree << QByteArray(R"({"retAdd":{"retState":1}})") << 0 << QStringList { noConnection }
            << QStringList {} << QStringList { "orange on" } << false;
        QTest::newRow("the request fails") << kFree << QByteArray() << 502 << QStringList { noConnection }
                                           << QStringList {} << QStringList { "orange on" } << false;
        // The emulated cloud answers 0 here, yet the flow refuses the number itself and sends no
        // code.
        QTest::newRow("0 for a number the app refuses")
            << "12345678901" << QByteArray() << 0 << QStringList { "error: 手机号码不合法" } << QStringList {}
            << QStringList { "orange on" } << false;
        // An empty phone row still goes out as a status check with an empty phone, as the request
        // checks below show. The flow then refuses it, even with a forced 0.
        QTest::newRow("0 for an empty phone row")
            << "" << QByteArray(R"({"retLogin":{"retState":1,"phoneStatus":0}})") << 0
            << QStringList { "error: 请输入手机号码" } << QStringList {} << QStringList { "orange on" } << false;
    }
    void phoneStatusDecidesTheNextStep()
    {
        QFETCH(QString, phone);
        QFETCH(QByteArray, reply);
        QFETCH(int, httpStatus);
        QFETCH(QStringList, overlays);
        QFETCH(QStringList, events);
        QFETCH(QStringList, looks);
        QFETCH(bool, sendsCode);

        // No row sets both a body and a status, so only one fault is ever in place on the status
        // path.
        if (!reply.isEmpty())
            m_env->emulator().setFault(kStatusPath, replyWith(reply));
        if (httpStatus) {
            EmulatorServer::Fault fault;
            fault.status = httpStatus;
            m_env->emulator().setFault(kStatusPath, fault);
        }
        m_form->phone = phone;
        m_flow->testPhoneNumber();
        const std::weak_ptr<Flow> watch = m_flow;
        m_flow.reset();
        // Waits up to 15 s of real time for the flow to expire.
        QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), 15000);

        QCOMPARE(m_form->overlays, overlays);
        // Only the registered row expects an analytics event.
        QCOMPARE(UsageAnalyticsClient::events(), events);
        // Off while the check is out, then as the answer says.
        QCOMPARE(m_form->looks, QStringList { "grey off" } + looks);
        // Exactly one status check per tap, carrying the phone text as typed, the empty one too.
        const auto statusRequests = m_env->emulator().requestsFor(kStatusPath);
        QCOMPARE(statusRequests.size(), 1);
        QCOMPARE(statusRequests.first().value("phone"), std::optional<QString>(phone));
        // A code request and a code stored by the cloud happen together, and only where the row
        // says so.
        QCOMPARE(m_env->emulator().requestsFor(kSendPath).size(), sendsCode ? 1 : 0);
        QCOMPARE(m_cloud->lastCode(phone).has_value(), sendsCode);
    }

    void sendCodeReplyGivesTheOverlay_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the emulated cloud answers
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("overlay");

        // Row "0": with no fault, the emulated cloud accepts the request.
        QTest::newRow("0") << QByteArray() << 0 << "success: 验证码获取成功";
        const QList<QPair<int, QString>> codes {
            { 103, "提交过快" },
            { 104, "系统忙" },
            { 105, "短信内容包含敏感词" },
            { 106, "信息长度错误" },
            { 107, "手机号填写错误" },
            { 108, "手机号码为空" },
            { 109, "无发送额度" },
            { 110, "不在发送时间内" },
            { 111, "超出该账户当月发送额度限制" },
            { 8009, "服务器异常" },
            // Unlisted: the status must not stay up.
            { 42, "无法连接，请检查网络" },
        };
        // Each listed code becomes a forced body with retState 1. For example, 103 gives
        // {"retLogin":{"retState":1,"retReason":103}} and expects "error: " followed by its text.
        for (const auto& [code, text] : codes) {
            const QByteArray body = QString(R"({"retLogin":{"retState":1,"retReason":%1}})").arg(code).toUtf8();
            QTest::addRow("%d", code) << body << 0 << "error: " + text;
        }
        // Failures of every other kind end on the same no-connection text, so the status overlay
        // is replaced in each case.
        QTest::newRow("retState not 1") << QByteArray(R"({"retLogin":{"retState":0,"retReason":0}})") << 0
                                        << "error: 无法连接，请检查网络";
        QTest::newRow("a reply that does not decode")
            << QByteArray("<html>busy</html>") << 0 << "error: 无法连接，请检查网络";
        QTest::newRow("the request fails") << QByteArray() << 500 << "error: 无法连接，请检查网络";
    }
    void sendCodeReplyGivesTheOverlay()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, httpStatus);
        QFETCH(QString, overlay);
        if (!reply.isEmpty())
            m_env->emulator().setFault(kSendPath, replyWith(reply));
        if (httpStatus) {
            EmulatorServer::Fault fault;
            fault.status = httpStatus;
            m_env->emulator().setFault(kSendPath, fault);
        }
        // Asks for the code directly, with no status check before it.
        m_flow->getVerificationCode(kFree);
        // The status overlay is shown synchronously: it is already there when the call returns.
        QCOMPARE(m_form->overlays, QStringList { "status: 获取验证码" });
        // Then exactly one more overlay follows, the reply's.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 2, 15000);
        QCOMPARE(m_form->overlays.last(), overlay);
    }

    void aRepeatWithinAMinuteIsTooSoon()
    {
        m_flow->getVerificationCode(kFree);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 2, 15000);
        const std::optional<QString> code = m_cloud->lastCode(kFree);
        QVERIFY(code);
        // The emulated cloud refuses a second code for the same phone this soon. The overlay
        // carries the retReason 103 text, and the stored code stays the first one.
        m_flow->getVerificationCode(kFree);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 4, 15000);
        QCOMPARE(m_form->overlays.last(), QString("error: 提交过快"));
        QCOMPARE(m_cloud->lastCode(kFree), code);
    }

    // The cloud knows the phone by its advertising identifier as it is at the time of the request.
    void theCodeRequestCarriesThePhoneAndTheCurrentIdentifier()
    {
        const QString before = AdvertisingId::uuidString();
        m_flow->getVerificationCode(kFree);
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 2, 15000);
        // Reset between the two requests; each must carry the identifier current at its own send.
        AdvertisingId::resetIdentifier();
        const QString after = AdvertisingId::uuidString();
        QVERIFY(after != before);
        m_flow->getVerificationCode("13711112222");
        QTRY_COMPARE_WITH_TIMEOUT(m_env->emulator().requestsFor(kSendPath).size(), 2, 15000);
        const auto requests = m_env->emulator().requestsFor(kSendPath);
        QCOMPARE(requests.at(0).value("phone"), std::optional<QString>(kFree));
        // The advertising identifier travels in the ownMac field.
        QCOMPARE(requests.at(0).value("ownMac"), std::optional<QString>(before));
        QCOMPARE(requests.at(1).value("ownMac"), std::optional<QString>(after));
        // Both code requests are POSTs.
        QCOMPARE(m_sent, QStringList({ "POST", "POST" }));
    }

    void theCountdownRunsSixtySecondsOnTheVirtualClock()
    {
        m_form->phone = kFree;
        // startCountDown draws 60 at once and keeps 59 as the next value to draw. It also sends a
        // code request, whose two overlays arrive on their own.
        m_flow->startCountDown();
        QCOMPARE(m_form->looks, QStringList { "重试(60) grey off" });
        QCOMPARE(m_flow->timeIndex(), qint64(59));
        QVERIFY(m_flow->timer() && m_flow->timer()->isActive());
        QCOMPARE(m_flow->verificationBtn(), &m_form->button);

        // A tick fires at each full second. By 58,999 ms, 58 ticks have drawn 59 down to 2, which
        // makes 59 looks counting the first.
        Scheduler::shared().advance(58'999);
        QCOMPARE(m_form->looks.size(), 59);
        Scheduler::shared().advance(1);
        QCOMPARE(m_form->looks.last(), QString("重试(1) grey off"));
        // At 60,000 ms the count runs out: the default title and orange come back, and the timer
        // is released.
        Scheduler::shared().advance(1000);
        QCOMPARE(m_form->looks.last(), QString("获取验证码 orange on"));
        QVERIFY(!m_flow->timer());
        // No tick comes after that: 60 countdown looks plus the one restore make 61.
        Scheduler::shared().advance(5000);
        QCOMPARE(m_form->looks.size(), 61);
        // The countdown ran whatever the send-code reply said.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 2, 15000);
    }

    void stoppingOrLeavingEndsTheTicks_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop") << "stop";
        QTest::newRow("the form goes off screen") << "hide";
    }
    void stoppingOrLeavingEndsTheTicks()
    {
        QFETCH(QString, how);
        m_form->phone = kFree;
        m_flow->startCountDown();
        // Three ticks after the first look give 60, 59, 58 and 57, four looks in all.
        Scheduler::shared().advance(3000);
        QCOMPARE(m_form->looks.last(), QString("重试(57) grey off"));
        // Stopping and hiding alike drop the timer at once and leave the button as it is.
        if (how == "stop")
            m_flow->stop();
        else
            m_flow->setHostShown(false);
        QVERIFY(!m_flow->timer());
        Scheduler::shared().advance(120'000);
        QCOMPARE(m_form->looks.size(), 4); // the button keeps the last tick's look
        // Waits out the code request that startCountDown sent, so its reply lands before cleanup.
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 2, 15000);
    }

    void aSecondStartCountsFromSixtyWithOneTimer()
    {
        m_form->phone = kFree;
        m_flow->startCountDown();
        Scheduler::shared().advance(10'000);
        QCOMPARE(m_form->looks.last(), QString("重试(50) grey off"));
        // A restart draws 60 again and replaces the timer: one second later only a single 59 is
        // drawn, not two ticks.
        m_flow->startCountDown();
        QCOMPARE(m_form->looks.last(), QString("重试(60) grey off"));
        const qsizetype looks = m_form->looks.size();
        Scheduler::shared().advance(1000);
        QCOMPARE(m_form->looks.mid(looks), QStringList { "重试(59) grey off" });
        // Each start sent its own code request.
        QTRY_COMPARE_WITH_TIMEOUT(m_env->emulator().requestsFor(kSendPath).size(), 2, 15000);
    }

    void theTickLogHearsEachTick()
    {
        Flow::Config config = Flow::Config::registration();
        QList<qint64> ticks;
        // The log hears the first value drawn as well as each tick: after 2000 ms it holds 60, 59
        // and 58.
        config.tickLog = [&ticks](qint64 left) { ticks << left; };
        // A flow of its own, so the tick log set here applies; m_flow is left idle.
        const auto flow = std::make_shared<Flow>(config, m_form.get());
        m_form->phone = kFree;
        flow->startCountDown();
        Scheduler::shared().advance(2000);
        QCOMPARE(ticks, QList<qint64>({ 60, 59, 58 }));
        flow->stop();
        QTRY_COMPARE_WITH_TIMEOUT(m_form->overlays.size(), 2, 15000);
    }

    void theEditsSwitchTheButtonWithTheHostsGrey_data()
    {
        QTest::addColumn<int>("countingTint");
        QTest::addColumn<QStringList>("looks");
        QTest::newRow("registration: system grey")
            << int(Flow::Tint::SystemGrey) << QStringList { "orange on", "grey off" };
        QTest::newRow("binding: light grey")
            << int(Flow::Tint::LightGrey) << QStringList { "orange on", "light grey off" };
    }
    void theEditsSwitchTheButtonWithTheHostsGrey()
    {
        QFETCH(int, countingTint);
        QFETCH(QStringList, looks);
        Flow::Config config = Flow::Config::registration();
        config.countingTint = Flow::Tint(countingTint);
        const auto flow = std::make_shared<Flow>(config, m_form.get());
        // On draws orange and enabled; Off draws the config's countingTint, disabled. Neither sets
        // a title.
        flow->changeButtonStuatsOn();
        flow->changeButtonStuatsOff();
        QCOMPARE(m_form->looks, looks);
    }

    // "CountDown" reaches every form alive; only the one on screen acts, by its own kind of start.
    void countDownActsOnlyWhileTheFormIsShown_data()
    {
        QTest::addColumn<bool>("checksStatus");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("status check, shown") << true << true << QStringList { "GET" };
        QTest::newRow("status check, not shown") << true << false << QStringList {};
        QTest::newRow("no status check, shown") << false << true << QStringList { "POST" };
        QTest::newRow("no status check, not shown") << false << false << QStringList {};
    }
    void countDownActsOnlyWhileTheFormIsShown()
    {
        QFETCH(bool, checksStatus);
        QFETCH(bool, shown);
        QFETCH(QStringList, sent);
        Flow::Config config = Flow::Config::registration();
        config.checksPhoneStatus = checksStatus;
        // Drops the shown flow from init, so only the flow made here answers the notification.
        m_flow.reset();
        const auto flow = std::make_shared<Flow>(config, m_form.get());
        flow->setHostShown(shown);
        m_form->phone = kFree;
        // The post acts before returning, so m_sent can be checked right after. With the status
        // check the flow sends GET; without it, the flow starts the countdown, which sends POST
        // and leaves a timer.
        NotificationCenter::shared().post(NotificationNames::CountDown);
        QCOMPARE(m_sent, sent);
        QCOMPARE(flow->timer() != nullptr, !checksStatus && shown);
        flow->stop();
        const std::weak_ptr<Flow> watch = flow;
        // Waits until pending requests release their hold on the flow.
        QTRY_VERIFY_WITH_TIMEOUT(watch.use_count() == 1, 15000); // only our own reference is left
    }

    // The status reply of a form the user has left must not text a code nor start a countdown.
    void aLateStatusReplyOfAHiddenFormDoesNothing()
    {
        m_form->phone = kFree;
        m_flow->testPhoneNumber();
        // Hidden while the status check is still out.
        m_flow->setHostShown(false);
        const std::weak_ptr<Flow> watch = m_flow;
        m_flow.reset();
        QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), 15000);
        QCOMPARE(m_env->emulator().requestsFor(kStatusPath).size(), 1);
        QCOMPARE(m_sent, QStringList { "GET" });
        QVERIFY(m_env->emulator().requestsFor(kSendPath).isEmpty());
        QVERIFY(m_form->overlays.isEmpty());
        // Only the button comes back as it was before the tap.
        QCOMPARE(m_form->looks, QStringList({ "grey off", "orange on" }));
    }

    // A second tap while the phone check is out sends nothing more: one check, one code.
    void aSecondTapWhileTheCheckIsOutSendsNothing()
    {
        m_form->phone = kFree;
        // The first CountDown greys the button and sends the check at once.
        NotificationCenter::shared().post(NotificationNames::CountDown);
        QCOMPARE(m_form->looks, QStringList { "grey off" });
        // The second, while the check is out, adds no request.
        NotificationCenter::shared().post(NotificationNames::CountDown);
        QCOMPARE(m_sent, QStringList { "GET" });
        // Once the status reply allows it, the code request follows and the countdown starts.
        QTRY_COMPARE_WITH_TIMEOUT(m_sent, QStringList({ "GET", "POST" }), 15000);
        QVERIFY(m_flow->timer());
        m_flow->stop();
        const std::weak_ptr<Flow> watch = m_flow;
        m_flow.reset();
        QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), 15000);
        QCOMPARE(m_env->emulator().requestsFor(kStatusPath).size(), 1);
        QCOMPARE(m_env->emulator().requestsFor(kSendPath).size(), 1);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedCloud> m_cloud;
    std::unique_ptr<Form> m_form;
    // Shared, so a test can watch the flow's lifetime through a weak_ptr while pending requests
    // hold it.
    std::shared_ptr<Flow> m_flow;
    // Methods of the requests sent since init, in order.
    QStringList m_sent;
};

QTEST_MAIN(TestVerificationCodeFlow)
#include "tst_verification_code_flow.moc"
