/*
 * Tests alert views, the progress HUD, toasts and the window overlay layers they share. Every
 * timed behaviour is driven by Scheduler::shared().advance, so dismissal times are checked to the
 * exact millisecond and no real waiting is needed. Before each test, init builds a fresh
 * TestEnvironment and a visible Window whose root is a NavigationController holding one titled
 * screen. After each test, cleanup closes any alert or action sheet still showing, then tears down
 * the window and then the environment. Clicks are real mouse events on the alert's button widgets,
 * and the Listener delegate records what reaches it.
 */
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

namespace {

// One delegate callback, captured as the alert's tag and the index of the clicked button.
struct Click
{
    qint64 tag;
    int index;
};

// Delegate that appends every callback to clicks in arrival order, so tests can check both how
// many alerts reported and in which order.
class Listener : public QObject, public AlertViewDelegate
{
public:
    void alertView(AlertView* alert, int buttonIndex) override { clicks.append({ alert->tag(), buttonIndex }); }
    QList<Click> clicks;
};

} // namespace

class TestAlertsAndOverlays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The options are passed by position; their meaning lies in TestEnvironment.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        auto screen = std::make_shared<ViewController>();
        screen->setTitle("路由设置");
        // The navigation controller supplies the navigation title label that
        // outsideTextsShowAsPlainText later looks up by name.
        m_window->setRootViewController(std::make_shared<NavigationController>(screen));
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // Closing leftovers without animation removes them at once, so no alert from one test is
        // still visible in the next. The window is reset before the environment, the reverse of
        // the order in which init created them.
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (ActionSheet* sheet = ActionSheet::current())
            sheet->dismissWithClickedButtonIndex(0, false);
        m_window.reset();
        m_env.reset();
    }

    // Button indices start with the cancel button and then follow the others in order. For "三
    // buttons" style rows, cancel is 0, 备份 is 1 and 恢复 is 2, so clicking 2 must report 恢复. With an
    // empty cancel title, cancelButtonIndex is -1 and the single other button becomes index 0.
    void theDelegateHearsTheTagAndTheButtonIndex_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("clickedTitle");
        QTest::addColumn<int>("cancelIndex");
        QTest::newRow("cancel and other, other") << "取消" << QStringList { "确定" } << 1 << "确定" << 0;
        QTest::newRow("cancel and other, cancel") << "取消" << QStringList { "确定" } << 0 << "取消" << 0;
        QTest::newRow("one button without cancel") << "" << QStringList { "确认" } << 0 << "确认" << -1;
        QTest::newRow("three buttons") << "取消" << QStringList { "备份", "恢复" } << 2 << "恢复" << 0;
    }
    void theDelegateHearsTheTagAndTheButtonIndex()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(int, clicked);
        QFETCH(QString, clickedTitle);
        QFETCH(int, cancelIndex);

        Listener listener;
        auto* alert = new AlertView("提示", "您的网络环境发生变化", &listener, cancel, others);
        alert->setTag(10002);
        alert->show();
        // The new alert must be the only entry in the visible list.
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView*>({ alert }));
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->cancelButtonIndex(), cancelIndex);
        QCOMPARE(alert->buttonTitleAtIndex(clicked), clickedTitle);
        // Only one row saves a screenshot, so the rows do not overwrite the same image.
        if (QTest::currentDataTag() == QByteArray("cancel and other, other"))
            saveScreenshot(m_window.get(), "AlertView-two-buttons");

        QAbstractButton* button = alert->button(clicked);
        QCOMPARE(button->text(), clickedTitle);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(listener.clicks.size(), 1);
        QCOMPARE(listener.clicks.first().tag, qint64(10002));
        QCOMPARE(listener.clicks.first().index, clicked);
        // After a click, the alert leaves the visible list, and the window's alert layer hides
        // once no alert remains on it.
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QVERIFY(!m_window->overlayLayer("alertLayer")->isVisible());
    }

    // Showing a second alert hides the first. Clicking the newer one brings the older one back, so
    // the delegate hears tag 10002 first and then 10001.
    void alertsStackNewestOnTop()
    {
        Listener listener;
        auto* older = new AlertView("提示", "有新版本应用，请确认更新", &listener, "", { "确认" });
        older->setTag(10001);
        older->show();
        auto* newer = new AlertView("提示", "您的网络环境发生变化", &listener, "", { "确定" });
        newer->setTag(10002);
        newer->show();
        QVERIFY(newer->isVisible());
        QVERIFY(!older->isVisible());

        QTest::mouseClick(newer->button(0), Qt::LeftButton);
        QVERIFY(older->isVisible());
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView*>({ older }));
        QTest::mouseClick(older->button(0), Qt::LeftButton);
        QCOMPARE(listener.clicks.size(), 2);
        QCOMPARE(listener.clicks.at(0).tag, qint64(10002));
        QCOMPARE(listener.clicks.at(1).tag, qint64(10001));
    }

    void aGoneDelegateIsNotCalled()
    {
        auto listener = std::make_unique<Listener>();
        auto* alert = new AlertView("提示", "重启中", listener.get(), "取消", { "确定" });
        alert->show();
        // The listener is destroyed while its alert is still up, so the later click must not reach
        // it, and the alert must still close.
        listener.reset();
        QTest::mouseClick(alert->button(1), Qt::LeftButton); // no delegate left to tell: closes quietly
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    void anErrorMessageDismissesItselfOnTheClock()
    {
        ProgressHUD::showWithStatus("加载中");
        QVERIFY(ProgressHUD::current());
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Status);
        saveScreenshot(m_window.get(), "ProgressHUD-status");
        // A plain status has no timeout: sixty seconds of scheduler time leave it in place.
        Scheduler::shared().advance(60000); // a status stays until dismissed
        QVERIFY(ProgressHUD::current());

        const QString error = "连接路由器失败，请重试。";
        ProgressHUD::showErrorWithStatus(error);
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Error);
        QCOMPARE(ProgressHUD::current()->status(), error);
        saveScreenshot(m_window.get(), "ProgressHUD-error");
        // The error's display time comes from its text and is at least 1500 ms. The HUD is still
        // there at stays - 1 and gone at exactly stays, which fixes the boundary.
        const int stays = ProgressHUD::displayDurationForString(error);
        QVERIFY(stays >= 1500);
        Scheduler::shared().advance(stays - 1);
        QVERIFY(ProgressHUD::current());
        Scheduler::shared().advance(1);
        QVERIFY(!ProgressHUD::current());
    }

    void aNewerMessageOutlivesTheOlderOnesTimer()
    {
        ProgressHUD::showSuccessWithStatus("设置成功");
        // The success message is replaced 1000 ms after it appears. Ten more seconds pass, and the
        // success message's own timer must not dismiss the newer status.
        Scheduler::shared().advance(1000);
        ProgressHUD::showWithStatus("正在保存...");
        Scheduler::shared().advance(10000);
        QVERIFY(ProgressHUD::current());
        QCOMPARE(ProgressHUD::current()->status(), QString("正在保存..."));
        ProgressHUD::dismiss();
        QVERIFY(!ProgressHUD::current());
        ProgressHUD::dismiss(); // nothing shown: nothing happens
    }

    void aToastShowsForOneSecond()
    {
        Toast::makeToast("节能模式已关闭");
        QVERIFY(Toast::current());
        QCOMPARE(Toast::current()->text(), QString("节能模式已关闭"));
        saveScreenshot(m_window.get(), "Toast-shown");
        // A toast lasts exactly 1000 ms: it is present at 999 and gone at 1000.
        Scheduler::shared().advance(999);
        QVERIFY(Toast::current());
        Scheduler::shared().advance(1);
        QVERIFY(!Toast::current());
    }

    void overlayLayersStackAlertsAboveProgressAndToastsAboveAll()
    {
        // The three overlays are shown as toast, then alert, then HUD, yet the layers must keep a
        // fixed order. Among the window's direct children, a later one stacks above an earlier
        // one, so the expected order is progress HUD below alerts below toasts, with the toast
        // layer last.
        Toast::makeToast("toast");
        auto* alert = new AlertView("提示", "message", nullptr, "取消");
        alert->show();
        ProgressHUD::showWithStatus("加载中");
        const QList<QWidget*> children = m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // indexOf gives each layer's stacking position among the window's direct children.
        const auto at = [&](const char* name) { return children.indexOf(m_window->overlayLayer(name)); };
        QVERIFY(at("progressHUD") < at("alertLayer"));
        QVERIFY(at("alertLayer") < at("toast"));
        QCOMPARE(children.last(), m_window->overlayLayer("toast"));
    }

    // Texts from outside (a push payload, a reply, a page title) show as they are: markup in them is
    // not rendered.
    void outsideTextsShowAsPlainText_data()
    {
        // Each row names the object name of the QLabel that should show the markup text.
        QTest::addColumn<QString>("label");
        QTest::newRow("alert title") << "alertTitle";
        QTest::newRow("alert message") << "alertMessage";
        QTest::newRow("action sheet title") << "actionSheetTitle";
        QTest::newRow("navigation title") << "navigationTitle";
    }
    void outsideTextsShowAsPlainText()
    {
        QFETCH(QString, label);
        // If the label rendered this text as rich text, its bold and italic tags would be turned
        // into formatting. The test requires the label to keep the text verbatim and to use
        // Qt::PlainText.
        const QString markup = QStringLiteral("<b>新</b><i>活动</i>");
        (new AlertView(markup, markup, nullptr, "取消"))->show();
        (new ActionSheet(markup, nullptr, "取消", QString(), { "确定" }))->show();
        auto* nav = static_cast<NavigationController*>(m_window->rootViewController().get());
        nav->topViewController()->setTitle(markup);
        // Advancing by the slide time lets the action sheet's slide-in run to its end before its
        // title label is looked up.
        Scheduler::shared().advance(ActionSheet::SlideMs);
        const auto* shown = m_window->findChild<QLabel*>(label);
        QVERIFY(shown);
        QCOMPARE(shown->text(), markup);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
    }

    void withoutAWindowNothingIsShown()
    {
        // With no window, showing a HUD or an alert must only log a warning and show nothing.
        // ignoreMessage also makes the test fail if the warning never appears.
        m_window.reset();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ProgressHUD: no window"));
        ProgressHUD::showErrorWithStatus("设置失败");
        QVERIFY(!ProgressHUD::current());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AlertView: no window"));
        (new AlertView("提示", "message", nullptr, "取消"))->show();
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

private:
    // Owned per test: created in init and released in cleanup, after the window.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
};

QTEST_MAIN(TestAlertsAndOverlays)
#include "tst_alerts_and_overlays.moc"
