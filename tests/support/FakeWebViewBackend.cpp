/*
 * Provides a web view backend that talks only to its host, not to a real page. Every load, whether
 * the view asks for it or the test calls navigate, is first offered to the host's
 * acceptNavigation. A load is recorded and reported as started only if accepted, and the test ends
 * it with finishLoad or failLoad. FakeWebViewBackends installs a WebView factory that makes these
 * backends and tracks each by guarded pointer.
 */
#include "FakeWebViewBackend.h"

#include "platform/ui/WebView.h"

FakeWebViewBackend::FakeWebViewBackend(Host& host, QWidget* parent)
    : m_host(host)
    , m_page(new QWidget(parent))
{
    m_page->setObjectName(QStringLiteral("fakeWebPage"));
}

FakeWebViewBackend::~FakeWebViewBackend()
{
    // If the parent widget has already deleted the page, the QPointer is null and this delete does
    // nothing.
    delete m_page.data();
}

void FakeWebViewBackend::load(const QUrl& url)
{
    // A refused load leaves loads() unchanged and reports no start.
    if (!m_host.acceptNavigation(url, WebNavigationType::Other, true, true))
        return;
    m_loads.append(url);
    m_host.didStartLoad();
}

void FakeWebViewBackend::runJavaScript(const QString& script, ScriptCallback callback)
{
    m_scripts.append(script);
    // The callback runs at once, inside this call, with whatever setScriptResult last set.
    if (callback)
        callback(m_scriptResult);
}

void FakeWebViewBackend::finishLoad()
{
    m_host.didFinishLoad(true);
}

void FakeWebViewBackend::failLoad()
{
    m_host.didFinishLoad(false);
}

bool FakeWebViewBackend::navigate(const QUrl& url, WebNavigationType type, bool isMainFrame)
{
    if (!m_host.acceptNavigation(url, type, isMainFrame, false))
        return false;
    m_loads.append(url);
    m_host.didStartLoad();
    return true;
}

FakeWebViewBackends::FakeWebViewBackends()
{
    WebView::setBackendFactory([this](WebViewBackend::Host& host, QWidget* parent) {
        auto backend = std::make_unique<FakeWebViewBackend>(host, parent);
        m_made.append(backend.get());
        return std::unique_ptr<WebViewBackend>(std::move(backend));
    });
}

FakeWebViewBackends::~FakeWebViewBackends()
{
    // Removes the factory, whose lambda captures this, before the object goes.
    WebView::setBackendFactory({});
}

FakeWebViewBackend* FakeWebViewBackends::last() const
{
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}
