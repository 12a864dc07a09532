#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class QWidget;

// How a page navigation came about, as the phone's web view tells its delegate.
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// The seam between WebView and the engine that shows its pages. The real engine lives in the shared
// library platform_webview, loaded on the first page; tests may put a fake in its place. Only Qt types
// and this header cross the seam, so the engine's library links nothing of ours.
class WebViewBackend
{
public:
    // What the engine tells the view.
    class Host
    {
    public:
        // A navigation of the page or one of its frames, before it starts; false stops it. fromLoad marks
        // the one that WebView::load() itself started (already asked about).
        virtual bool acceptNavigation(const QUrl& url, WebNavigationType type, bool isMainFrame, bool fromLoad) = 0;
        virtual void didStartLoad() = 0;
        virtual void didFinishLoad(bool ok) = 0;

    protected:
        ~Host() = default;
    };

    // Asked for every request the engine makes (pages, pictures, scripts, each redirect hop): the reason
    // it may not go out, or nothing.
    using RequestPolicy = std::optional<QString> (*)(const QUrl& url);
    using ScriptCallback = std::function<void(const QVariant& result)>;

    virtual ~WebViewBackend() = default;

    // The view that shows the page; owned by the backend.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void runJavaScript(const QString& script, ScriptCallback callback) = 0;
};

// The engine library's one entry point, resolved by name.
using MakeWebViewBackend
    = WebViewBackend* (*)(WebViewBackend::Host* host, WebViewBackend::RequestPolicy policy, QWidget* parent);
#define VESTARO_WEBVIEW_ENTRY "vestaroMakeWebViewBackend"
