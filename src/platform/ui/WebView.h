#pragma once

#include "WebViewBackend.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// The platform's embedded web view: loads an address, says when a load starts and ends, lets its owner
// allow or stop every navigation, and runs scripts in the page.
//
// The engine (Qt WebEngine) is loaded from the shared library platform_webview when the first view
// asks for a page, so a process that shows no page never maps it. The engine keeps nothing on disk,
// and every request it makes (page, pictures, each redirect hop) passes requestRefusal() first: it
// has its own network stack, so the app's guarded manager never sees those requests. A page's WebRTC
// opens sockets outside that path: in loopback-only mode the engine starts with it reaching nothing
// (no STUN, no TURN, no mDNS), see loadEngine().
//
// Qt::AA_ShareOpenGLContexts must be set before the application object is made; without it the engine
// cannot start, and a view then fails every load rather than bring the process down.
class WebView final : public QWidget, private WebViewBackend::Host
{
    Q_OBJECT
public:
    using NavigationType = WebNavigationType;
    // Asked before each navigation of the page's main frame and of its frames (isMainFrame false); false
    // stops it.
    using ShouldStartLoad = std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)>;
    using Factory = std::function<std::unique_ptr<WebViewBackend>(WebViewBackend::Host& host, QWidget* parent)>;
    using RequestPolicy = std::function<std::optional<QString>(const QUrl& url)>;

    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    void setShouldStartLoad(ShouldStartLoad hook) { m_shouldStartLoad = std::move(hook); }

    // Asks the hook first (type Other, main frame); an address it refuses is not loaded and nothing is
    // signalled.
    void load(const QUrl& url);
    // The address last handed to load().
    QUrl url() const { return m_url; }
    bool isLoading() const { return m_loading; }

    // Runs script in the page; callback (optional) gets its value, or an invalid QVariant when the page
    // cannot run it.
    void runJavaScript(const QString& script, WebViewBackend::ScriptCallback callback = {});

    // Tests: the backend of views made from now on; an empty factory puts the engine back.
    static void setBackendFactory(Factory factory);
    // Tests: refuses more than NetworkGuard does (say, all but one path). Empty: NetworkGuard only.
    static void setRequestPolicy(RequestPolicy policy);
    // What the engine may not fetch: NetworkGuard's refusal, then the test policy's.
    static std::optional<QString> requestRefusal(const QUrl& url);
    // Whether this process has loaded the engine library.
    static bool isEngineLoaded();

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool acceptNavigation(const QUrl& url, WebNavigationType type, bool isMainFrame, bool fromLoad) override;
    void didStartLoad() override;
    void didFinishLoad(bool ok) override;

    bool ensureBackend();
    void failSoon();

    std::unique_ptr<WebViewBackend> m_backend;
    ShouldStartLoad m_shouldStartLoad;
    QUrl m_url;
    bool m_loading = false;
    bool m_backendFailed = false;
};
