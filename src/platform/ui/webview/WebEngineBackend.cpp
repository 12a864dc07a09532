// The engine behind WebView: Qt WebEngine, in a library of its own that WebView loads on the first page,
// so that processes showing no page neither map the engine nor pay for its start-up.

#include "platform/ui/WebViewBackend.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// The engine has a network stack of its own: every request it makes is checked here, redirect hops and
// a page's pictures and scripts included.
class RequestGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    RequestGuard(WebViewBackend::RequestPolicy policy, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_policy(policy)
    { }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (const auto refusal = m_policy(info.requestUrl())) {
            qWarning().noquote() << "WebView: refused" << info.requestUrl().toDisplayString() << "-" << *refusal;
            info.block(true);
        }
    }

private:
    WebViewBackend::RequestPolicy m_policy;
};

// One profile for every view: off the record (nothing is kept on disk) and guarded. It lives as long as
// the application object, which outlives every view.
QWebEngineProfile* sharedProfile(WebViewBackend::RequestPolicy policy)
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Nothing here shows a page's icon: do not fetch it.
        profile->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        profile->setUrlRequestInterceptor(new RequestGuard(policy, profile));
    }
    return profile;
}

WebNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebNavigationType::Reload;
    default:
        return WebNavigationType::Other;
    }
}

class Page final : public QWebEnginePage
{
public:
    Page(QWebEngineProfile* profile, WebViewBackend::Host* host, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_host(host)
    { }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        // Typed navigations come only from WebView::load(), which has asked about them itself.
        return m_host->acceptNavigation(url, navigationType(type), isMainFrame, type == NavigationTypeTyped);
    }

private:
    WebViewBackend::Host* m_host;
};

class EngineBackend final : public WebViewBackend
{
public:
    EngineBackend(Host* host, RequestPolicy policy, QWidget* parent)
        : m_view(new QWebEngineView(parent))
    {
        auto* page = new Page(sharedProfile(policy), host, m_view);
        QObject::connect(page, &QWebEnginePage::loadStarted, m_view, [host] { host->didStartLoad(); });
        QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [host](bool ok) { host->didFinishLoad(ok); });
        m_view->setPage(page);
        m_page = page;
    }

    ~EngineBackend() override
    {
        // The view takes its page (a child of it) along; the page tells the host nothing on the way.
        if (m_page)
            QObject::disconnect(m_page, nullptr, m_view, nullptr);
        delete m_view.data();
    }

    QWidget* widget() override { return m_view; }

    void load(const QUrl& url) override
    {
        if (m_page)
            m_page->load(url);
    }

    void runJavaScript(const QString& script, ScriptCallback callback) override
    {
        if (!m_page) {
            if (callback)
                callback(QVariant());
            return;
        }
        if (callback)
            m_page->runJavaScript(script, [callback = std::move(callback)](const QVariant& value) { callback(value); });
        else
            m_page->runJavaScript(script);
    }

private:
    QPointer<QWebEngineView> m_view;
    QPointer<QWebEnginePage> m_page;
};

} // namespace

extern "C" Q_DECL_EXPORT WebViewBackend*
vestaroMakeWebViewBackend(WebViewBackend::Host* host, WebViewBackend::RequestPolicy policy, QWidget* parent)
{
    return new EngineBackend(host, policy, parent);
}
