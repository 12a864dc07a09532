#include "WebView.h"

#include "platform/NetworkGuard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace {

WebView::Factory& backendFactory()
{
    static WebView::Factory factory;
    return factory;
}

WebView::RequestPolicy& requestPolicy()
{
    static WebView::RequestPolicy policy;
    return policy;
}

// The engine library: loaded once, kept for the life of the process (the engine cannot be unloaded).
struct Engine
{
    MakeWebViewBackend make = nullptr;
    bool tried = false;
};

Engine& engine()
{
    static Engine instance;
    return instance;
}

QStringList engineLibraryCandidates()
{
    QStringList candidates;
#ifdef VESTARO_WEBVIEW_LIBRARY
    candidates << QStringLiteral(VESTARO_WEBVIEW_LIBRARY);
#endif
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libplatform_webview.so"));
    return candidates;
}

MakeWebViewBackend loadEngine()
{
    Engine& e = engine();
    if (e.tried)
        return e.make;
    e.tried = true;
    // The engine's GPU code shares one context between views; made lazily without it, it crashes.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        qWarning() << "WebView: Qt::AA_ShareOpenGLContexts was not set before the application object was made;"
                      " web pages cannot be shown";
        return nullptr;
    }
    // The engine refuses to run as root with its sandbox and ends the process instead; for every other
    // user the sandbox stays on.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A page's WebRTC opens sockets of its own, which the request guard never sees. In loopback-only
    // mode it gets no UDP outside a proxy (so no STUN), announces no host name by mDNS, and its TCP
    // (TURN) goes to a proxy on the loopback discard port, where nothing answers. Loopback addresses
    // never go through a proxy, and the guard refuses every other page request before that. The
    // engine reads its flags once, when it starts.
    if (NetworkGuard::loopbackOnly()) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        flags += " --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
                 " --disable-features=WebRtcHideLocalIpsWithMdns --proxy-server=127.0.0.1:9";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    }
    for (const QString& path : engineLibraryCandidates()) {
        QLibrary library(path);
        if (!library.load())
            continue;
        if (auto make = reinterpret_cast<MakeWebViewBackend>(library.resolve(VESTARO_WEBVIEW_ENTRY))) {
            e.make = make;
            return make;
        }
        qWarning() << "WebView:" << path << "has no" << VESTARO_WEBVIEW_ENTRY;
    }
    qWarning() << "WebView: the web engine library could not be loaded from" << engineLibraryCandidates();
    return nullptr;
}

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ws")
        || scheme == QLatin1String("wss") || scheme == QLatin1String("ftp");
}

} // namespace

WebView::WebView(QWidget* parent)
    : QWidget(parent)
{ }

WebView::~WebView() = default;

void WebView::setBackendFactory(Factory factory)
{
    backendFactory() = std::move(factory);
}

void WebView::setRequestPolicy(RequestPolicy policy)
{
    requestPolicy() = std::move(policy);
}

std::optional<QString> WebView::requestRefusal(const QUrl& url)
{
    // Schemes that go out on the network are checked by destination; the rest (data:, blob:, the
    // engine's own pages) send nothing anywhere. Which schemes a page may navigate to is the owner's call.
    if (isWebScheme(url)) {
        if (auto refusal = NetworkGuard::refusal(url))
            return refusal;
    }
    if (requestPolicy())
        return requestPolicy()(url);
    return std::nullopt;
}

bool WebView::isEngineLoaded()
{
    return engine().make != nullptr;
}

bool WebView::ensureBackend()
{
    if (m_backend)
        return true;
    if (m_backendFailed)
        return false;
    if (backendFactory()) {
        m_backend = backendFactory()(*this, this);
    } else if (MakeWebViewBackend make = loadEngine()) {
        m_backend.reset(make(this, &WebView::requestRefusal, this));
    }
    if (!m_backend) {
        m_backendFailed = true;
        return false;
    }
    QWidget* page = m_backend->widget();
    page->setGeometry(rect());
    page->show();
    return true;
}

void WebView::load(const QUrl& url)
{
    if (m_shouldStartLoad && !m_shouldStartLoad(url, NavigationType::Other, true))
        return;
    m_url = url;
    if (!ensureBackend()) {
        failSoon();
        return;
    }
    m_backend->load(url);
}

void WebView::failSoon()
{
    // As a load that could not start: heard on the next turn, after the caller has finished setting up.
    QTimer::singleShot(0, this, [this] {
        m_loading = false;
        Q_EMIT loadFinished(false);
    });
}

void WebView::runJavaScript(const QString& script, WebViewBackend::ScriptCallback callback)
{
    if (!m_backend) {
        if (callback)
            QTimer::singleShot(0, this, [callback = std::move(callback)] { callback(QVariant()); });
        return;
    }
    m_backend->runJavaScript(script, std::move(callback));
}

void WebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_backend)
        m_backend->widget()->setGeometry(rect());
}

bool WebView::acceptNavigation(const QUrl& url, WebNavigationType type, bool isMainFrame, bool fromLoad)
{
    // load() has asked about its own address already.
    if (fromLoad || !m_shouldStartLoad)
        return true;
    return m_shouldStartLoad(url, type, isMainFrame);
}

void WebView::didStartLoad()
{
    m_loading = true;
    Q_EMIT loadStarted();
}

void WebView::didFinishLoad(bool ok)
{
    m_loading = false;
    Q_EMIT loadFinished(ok);
}
