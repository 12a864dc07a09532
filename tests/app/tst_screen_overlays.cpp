#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "platform/Scheduler.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// A screen with a save button on its bar and a send button and a field in its view.
class FormScreen final : public BaseViewController
{
public:
    void afterConfigurationFinished(QObject*) override { ++saves; }
    int saves = 0;
    int sends = 0;
    Button* send = nullptr;
    QLineEdit* field = nullptr;

protected:
    void viewDidLoad() override
    {
        createNavLeftBtn();
        createNavRightBtn("保存");
        send = new Button(view());
        send->setObjectName("send");
        send->setGeometry(20, 100, 120, 40);
        connect(send, &Button::clicked, this, [this] { ++sends; });
        field = new QLineEdit(view());
        field->setGeometry(20, 160, 200, 30);
    }
};

QStringList loadingTexts(QWidget* host)
{
    QStringList texts;
    for (const LoadingProgress* overlay : host->findChildren<LoadingProgress*>(Qt::FindDirectChildrenOnly)) {
        if (overlay->isVisible())
            texts.append(overlay->status()->text());
    }
    return texts;
}

// What the window's progress overlay shows: "<style>:<text>", "" when hidden.
// The bar button of that name the bar shows now (each screen's item keeps its own).
Button* barButton(NavigationController* nav, const char* name)
{
    for (Button* button : nav->navigationBar()->findChildren<Button*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

QString hud()
{
    const ProgressHUD* hud = ProgressHUD::current();
    if (!hud)
        return QString();
    const char* style = hud->style() == ProgressHUD::Style::Status ? "status"
        : hud->style() == ProgressHUD::Style::Error                ? "error"
                                                                   : "success";
    return QString::fromLatin1(style) + ':' + hud->status();
}

} // namespace

// Overlays belong to the screen that showed them; a screen's write holds its send taps.
class TestScreenOverlays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        m_root = std::make_shared<FormScreen>();
        m_nav = std::make_shared<BaseNavigationController>(m_root);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        m_lower = push();
        m_upper = push();
    }
    void cleanup()
    {
        ProgressHUD::dismiss();
        m_upper.reset();
        m_lower.reset();
        m_nav.reset();
        m_root.reset();
        m_window.reset();
        m_env.reset();
    }

    // Two screens on one stack, each with its loading overlay and its spinner: each removal takes the
    // remover's own only, and what the upper one covered shows again.
    void eachRemovalTakesItsOwnOverlay()
    {
        QWidget* host = m_nav->view();
        m_lower->showLoadingView("加载中...");
        m_upper->showLoadingView("添加中");
        QCOMPARE(loadingTexts(host), QStringList({ "加载中...", "添加中" }));
        m_lower->removeLoadingView();
        QCOMPARE(loadingTexts(host), QStringList({ "添加中" }));
        m_lower->showLoadingView("加载中...");
        // The newest lies on top.
        QCOMPARE(host->findChildren<LoadingProgress*>(Qt::FindDirectChildrenOnly).last()->status()->text(),
                 QString("加载中..."));
        m_upper->removeLoadingView();
        QCOMPARE(loadingTexts(host), QStringList({ "加载中..." }));
        // Showing again reuses the screen's overlay: one removal clears it.
        m_lower->showLoadingView("删除中");
        QCOMPARE(loadingTexts(host), QStringList({ "删除中" }));
        m_lower->removeLoadingView();
        QVERIFY(loadingTexts(host).isEmpty());

        m_lower->showProgress("加载中");
        m_upper->showProgress("保存中...");
        QCOMPARE(hud(), QString("status:保存中..."));
        m_lower->dismissProgress();
        QCOMPARE(hud(), QString("status:保存中..."));
        m_lower->showProgress("加载中");
        m_upper->dismissProgress();
        QCOMPARE(hud(), QString("status:加载中"));
        m_lower->dismissProgress();
        QCOMPARE(hud(), QString());
    }

    // A message replaces its screen's own spinner only, runs its time, and uncovers what lay beneath.
    void aMessageRunsItsTimeOverOtherScreensSpinners()
    {
        m_lower->showProgress("加载中");
        m_upper->showProgress("提交中");
        m_upper->showProgressError("设置失败");
        QCOMPARE(hud(), QString("error:设置失败"));
        Scheduler::shared().advance(ProgressHUD::displayDurationForString("设置失败"));
        QCOMPARE(hud(), QString("status:加载中"));
        // Calls without an owner have a place of their own.
        ProgressHUD::showWithStatus("登录中");
        m_lower->dismissProgress();
        QCOMPARE(hud(), QString("status:登录中"));
        ProgressHUD::dismiss(nullptr);
        QCOMPARE(hud(), QString());
    }

    // A write that shows nothing of its own shows the plain spinner from its start to its end, under
    // whatever the screen shows meanwhile; its end takes away the spinner only, never a message.
    void aPlainWriteShowsItsSpinnerToItsEnd()
    {
        using WriteShows = BaseViewController::WriteShows;
        BaseViewController::WriteToken write = m_upper->beginWrite();
        QCOMPARE(hud(), QString()); // the screen shows its own
        write.reset();

        write = m_upper->beginWrite(WriteShows::PlainProgress);
        QCOMPARE(hud(), QString("status:"));
        m_upper->showProgress("加载中");
        QCOMPARE(hud(), QString("status:加载中"));
        m_upper->dismissProgress();
        QCOMPARE(hud(), QString("status:"));
        // A copy held by a pending wait keeps it up.
        BaseViewController::WriteToken held = write;
        write.reset();
        QCOMPARE(hud(), QString("status:"));
        m_upper->showProgressError("设置失败");
        held.reset();
        QCOMPARE(hud(), QString("error:设置失败"));
        Scheduler::shared().advance(ProgressHUD::displayDurationForString("设置失败"));
        QCOMPARE(hud(), QString());

        // A status of the screen's own outlives the write's end.
        write = m_upper->beginWrite(WriteShows::PlainProgress);
        m_upper->showProgress("加载中");
        write.reset();
        QCOMPARE(hud(), QString("status:加载中"));
        m_upper->dismissProgress();
        QCOMPARE(hud(), QString());

        // Off a stack a screen shows nothing, this spinner neither.
        auto loose = std::make_shared<FormScreen>();
        write = loose->beginWrite(WriteShows::PlainProgress);
        QVERIFY(write);
        QCOMPARE(hud(), QString());
    }

    void leavingTakesTheScreensOverlaysWithIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("popped") << "pop";
        QTest::newRow("popped with a slide") << "pop animated";
        QTest::newRow("stack popped to its root") << "root";
        QTest::newRow("stack dismissed") << "dismiss";
        QTest::newRow("stack replaced as the window's root") << "replace";
    }
    // Whatever takes the upper screen away takes its loading overlay, spinner and attached overlay at
    // once; a message it showed runs its time; the lower screen's overlays stay until it leaves too.
    void leavingTakesTheScreensOverlaysWithIt()
    {
        QFETCH(QString, how);
        std::shared_ptr<BaseNavigationController> presented;
        std::shared_ptr<FormScreen> screen = m_upper;
        if (how == "dismiss") {
            screen = std::make_shared<FormScreen>();
            presented = std::make_shared<BaseNavigationController>(screen);
            m_upper->presentViewController(presented, false);
        }
        m_lower->showLoadingView("加载中...");
        screen->showLoadingView("添加中");
        QVERIFY(screen->showAttachedProgress(false));
        screen->showProgressSuccess("设置成功");
        m_lower->showProgress("加载中");
        // The newest spinner of all: the plain one of a write still out when the screen leaves.
        const BaseViewController::WriteToken write = screen->beginWrite(BaseViewController::WriteShows::PlainProgress);
        screen->showProgress("保存中...");
        QVERIFY(screen->isOnStack());

        if (how == "pop")
            m_nav->popViewControllerAnimated(false);
        else if (how == "pop animated")
            m_nav->popViewControllerAnimated(true);
        else if (how == "root")
            m_nav->popToRootViewControllerAnimated(false);
        else if (how == "dismiss")
            screen->dismissViewControllerAnimated(true);
        else
            m_window->setRootViewController(std::make_shared<FormScreen>());

        // At once, not when the slide ends.
        QVERIFY(!screen->isOnStack());
        QVERIFY(!LoadingManager::overlayOf(
            screen->navigationController() ? screen->navigationController()->view() : m_nav->view(), screen.get()));
        QVERIFY(!AttachedProgressHUD::HUDForView(m_nav->view()));
        if (presented)
            QVERIFY(!AttachedProgressHUD::HUDForView(presented->view()));
        const bool lowerLeft = how == "root" || how == "replace";
        QCOMPARE(loadingTexts(m_nav->view()), lowerLeft ? QStringList() : QStringList({ "加载中..." }));
        QCOMPARE(hud(), lowerLeft ? QString() : QString("status:加载中"));

        // Gone, it shows nothing more, and its removals touch nobody else's overlays.
        screen->showProgressError("设置失败");
        screen->showLoadingView("重启中...");
        QCOMPARE(screen->showAttachedProgress(false), nullptr);
        screen->removeLoadingView();
        screen->dismissProgress();
        QCOMPARE(loadingTexts(m_nav->view()), lowerLeft ? QStringList() : QStringList({ "加载中..." }));
        QCOMPARE(hud(), lowerLeft ? QString() : QString("status:加载中"));
        Scheduler::shared().advance(SlideTransition::DurationMs);
    }

    void aMessageShownBeforeThePopRunsItsTime()
    {
        m_upper->showProgressSuccess("保存成功");
        m_nav->popViewControllerAnimated(true);
        QCOMPARE(hud(), QString("success:保存成功"));
        Scheduler::shared().advance(ProgressHUD::displayDurationForString("保存成功"));
        QCOMPARE(hud(), QString());
    }

    void anOwnerThatIsFreedTakesItsOverlaysAlong()
    {
        auto screen = std::make_shared<FormScreen>();
        QWidget* host = m_nav->view();
        LoadingManager::showLoadingView(host, "加载中", screen.get());
        ProgressHUD::showWithStatus("加载中", screen.get());
        screen.reset();
        QCoreApplication::processEvents();
        QVERIFY(loadingTexts(host).isEmpty());
        QCOMPARE(hud(), QString());
    }

    // The app-wide network-change answer clears every loading overlay, whoever showed it.
    void everyLoadingOverlayCanBeClearedAtOnce()
    {
        m_lower->showLoadingView("重启中...");
        m_upper->showLoadingView("添加中");
        LoadingManager::showLoadingView(m_nav->view(), "加载中");
        LoadingManager::removeEveryLoadingView(m_window.get());
        QVERIFY(loadingTexts(m_nav->view()).isEmpty());
    }

    // One request per intent: while a write is out the screen's send button, right button and keys do
    // nothing, and a second write cannot start; back still works; the end of the write opens them again.
    void aWriteOutHoldsTheScreensSendTaps()
    {
        m_upper->view();
        Scheduler::shared().advance(SlideTransition::DurationMs);
        Button* save = barButton(m_nav.get(), "navRightButton");
        QVERIFY(save);
        BaseViewController::WriteToken write = m_upper->beginWrite();
        QVERIFY(write);
        QVERIFY(m_upper->isWriteOut());
        QVERIFY(!m_upper->beginWrite());
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(m_upper->send, Qt::LeftButton);
        QTest::mouseDClick(m_upper->send, Qt::LeftButton);
        QTest::keyClicks(m_upper->field, "abc");
        QCOMPARE(m_upper->saves + m_lower->saves, 0);
        QCOMPARE(m_upper->sends, 0);
        QCOMPARE(m_upper->field->text(), QString());

        // A copy held by a pending wait keeps the write out.
        BaseViewController::WriteToken held = write;
        write.reset();
        QTest::mouseClick(m_upper->send, Qt::LeftButton);
        QCOMPARE(m_upper->sends, 0);
        held.reset();
        QVERIFY(!m_upper->isWriteOut());
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(m_upper->send, Qt::LeftButton);
        QCOMPARE(m_upper->saves, 1);
        QCOMPARE(m_upper->sends, 1);

        // Back works during a write; the write outlives the screen's place on the stack.
        write = m_upper->beginWrite();
        Button* back = barButton(m_nav.get(), "navLeftButton");
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->topViewController().get(), m_lower.get());
        QVERIFY(m_upper->isWriteOut());
        // The screen beneath takes taps as before.
        QTest::mouseClick(m_lower->send, Qt::LeftButton);
        QCOMPARE(m_lower->sends, 1);
        write.reset();
        QVERIFY(!m_upper->isWriteOut());
    }

    void aTokenOutlivingItsScreenIsHarmless()
    {
        BaseViewController::WriteToken write = m_upper->beginWrite();
        m_nav->popViewControllerAnimated(false);
        m_upper.reset();
        QCoreApplication::processEvents();
        write.reset();
        QTest::mouseClick(m_lower->send, Qt::LeftButton);
        QCOMPARE(m_lower->sends, 1);
    }

    // A presented stack can be left although the screen that presented it has gone meanwhile.
    void aPresentedStackOutlivesItsPresenter()
    {
        auto presented = std::make_shared<FormScreen>();
        auto stack = std::make_shared<BaseNavigationController>(presented);
        m_upper->presentViewController(stack, false);
        m_nav->popToRootViewControllerAnimated(false);
        m_upper.reset();
        m_lower.reset();
        QCoreApplication::processEvents();
        QVERIFY(presented->isOnStack());
        presented->dismissViewControllerAnimated(false);
        QVERIFY(!presented->isOnStack());
        QCOMPARE(m_window->topViewController(), std::static_pointer_cast<ViewController>(m_nav));
    }

private:
    std::shared_ptr<FormScreen> push()
    {
        auto screen = std::make_shared<FormScreen>();
        m_nav->pushViewController(screen, false);
        return screen;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<FormScreen> m_root;
    std::shared_ptr<BaseNavigationController> m_nav;
    std::shared_ptr<FormScreen> m_lower;
    std::shared_ptr<FormScreen> m_upper;
};

QTEST_MAIN(TestScreenOverlays)
#include "tst_screen_overlays.moc"
