// The web page screen on the real engine, against the emulator: the engine is loaded with the first
// page only, pictures are narrowed, failures and refused addresses show "加载失败", and every request
// the engine makes passes the request policy.

#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/WebAdvViewController.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// QTEST_MAIN makes the application object; the engine needs this set before that.
const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// The engine starts its helper processes with the first page.
constexpr int kPageTimeoutMs = 30000;

class HomeScreen final : public BaseViewController
{
};

bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

// Something other than the blank page under the navigation bar.
bool pagePainted(QWidget* window)
{
    const QImage shot = window->grab().toImage();
    for (int y = 100; y < 300; y += 5) {
        for (int x = 10; x < 300; x += 5) {
            if (shot.pixelColor(x, y) != QColor(Qt::white))
                return true;
        }
    }
    return false;
}

QString hudStatus()
{
    return ProgressHUD::current() ? ProgressHUD::current()->status() : QString();
}

} // namespace

class TestWebPageEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseNavigationController> m_nav;

    std::shared_ptr<WebAdvViewController> open(const QString& address)
    {
        auto screen = std::make_shared<WebAdvViewController>(address);
        screen->setTitle(QStringLiteral("常见问题"));
        m_nav->pushViewController(screen, false);
        return screen;
    }

    QString emulatorUrl(const QString& path) const
    {
        return QStringLiteral("http://%1%2").arg(m_env->emulatorAddress(), path);
    }

    // Runs script in the page and waits for its value.
    static QVariant evaluate(WebView* view, const QString& script)
    {
        // Shared: a callback that comes after a timed-out wait (or from the page's end) finds it alive.
        auto result = std::make_shared<std::optional<QVariant>>();
        view->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(result->has_value(), kPageTimeoutMs); }();
        return result->value_or(QVariant());
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_window = std::make_unique<Window>();
        m_nav = std::make_shared<BaseNavigationController>(std::make_shared<HomeScreen>());
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        WebView::setRequestPolicy({});
        m_nav.reset();
        m_window.reset();
        m_env.reset();
    }

    // First, while no page has been shown in this process.
    void engineComesWithTheFirstPageAndPicturesAreNarrowed()
    {
        QVERIFY(!engineMapped());
        QVERIFY(!WebView::isEngineLoaded());

        auto screen = open(emulatorUrl(QStringLiteral("/faq.html")));
        QVERIFY(engineMapped());
        QCOMPARE(hudStatus(), QStringLiteral("加载中"));
        QSignalSpy finished(screen->webView(), &WebView::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kPageTimeoutMs);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(!ProgressHUD::current());

        // The 640 x 260 picture is narrowed to 320 x 130; the 300 wide one keeps its size.
        const QVariantList sizes = evaluate(screen->webView(),
                                            QStringLiteral("[document.images[0].width, document.images[0].height,"
                                                           " document.images[1].width]"))
                                       .toList();
        QCOMPARE(sizes, QVariantList({ 320, 130, 300 }));
        QVERIFY(!m_env->emulator().requestsFor(QStringLiteral("/adv/banner1.png")).isEmpty());
        // The engine paints on its own time: wait for the pictures to show before the screenshot.
        QTRY_VERIFY_WITH_TIMEOUT(pagePainted(m_window.get()), kPageTimeoutMs);
        saveScreenshot(m_window.get(), QStringLiteral("WebAdvViewController-loaded"));
    }

    void closedPortShowsTheError()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        auto screen = open(QStringLiteral("http://127.0.0.1:%1/faq.html").arg(port));
        QTRY_COMPARE_WITH_TIMEOUT(hudStatus(), QStringLiteral("加载失败"), kPageTimeoutMs);
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Error);
    }

    void leavingWhileASlowPageLoadsDismissesTheOverlay()
    {
        EmulatorServer::Fault slow;
        slow.delayMs = 3000;
        m_env->emulator().setFault(QStringLiteral("/adv/tips.html"), slow);
        auto screen = open(emulatorUrl(QStringLiteral("/adv/tips.html")));
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->emulator().requestsFor(QStringLiteral("/adv/tips.html")).isEmpty(),
                                 kPageTimeoutMs);
        QCOMPARE(hudStatus(), QStringLiteral("加载中"));
        m_nav->popViewControllerAnimated(false);
        QVERIFY(!ProgressHUD::current());
        screen.reset(); // the page goes while its load is still under way
        QCoreApplication::processEvents();
        QVERIFY(!ProgressHUD::current());
    }

    void refusedAddressesSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("ftp to the emulator") << "ftp://%1/x";
    }
    void refusedAddressesSendNothing()
    {
        QFETCH(QString, address);
        auto screen = open(address.contains(QLatin1String("%1")) ? address.arg(m_env->emulatorAddress()) : address);
        QCOMPARE(hudStatus(), QStringLiteral("加载失败"));
        QVERIFY(!screen->webView()->isLoading());
        // A page opened after it has had the time to reach the emulator, had it gone out.
        auto control = open(emulatorUrl(QStringLiteral("/store.html")));
        QSignalSpy finished(control->webView(), &WebView::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kPageTimeoutMs);
        for (const EmulatorServer::Request& request : m_env->emulator().requestLog())
            QVERIFY2(request.path == QLatin1String("/store.html") || request.path.startsWith(QLatin1String("/adv/")),
                     qPrintable(request.path));
    }

    void picturesOutsideThePolicyAreNeverRequested()
    {
        // Only the page itself may be fetched.
        WebView::setRequestPolicy([](const QUrl& url) -> std::optional<QString> {
            if (url.path() == QLatin1String("/faq.html"))
                return std::nullopt;
            return QStringLiteral("not the page");
        });
        auto screen = open(emulatorUrl(QStringLiteral("/faq.html")));
        QSignalSpy finished(screen->webView(), &WebView::loadFinished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kPageTimeoutMs);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(m_env->emulator().requestsFor(QStringLiteral("/faq.html")).size(), 1);
        for (const EmulatorServer::Request& request : m_env->emulator().requestLog())
            QVERIFY2(!request.path.startsWith(QLatin1String("/adv/")), qPrintable(request.path));
    }
};

QTEST_MAIN(TestWebPageEngine)
#include "tst_web_page_engine.moc"
