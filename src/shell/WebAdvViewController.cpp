/*
 * Hosts a WebView that fills the screen and loads the stored address when the view loads. Every
 * navigation passes through shouldStartLoad, which lets only valid http or https addresses
 * through. A refused main-frame navigation or a failed load shows the error overlay. A finished
 * load dismisses the progress overlay, injects the ResizeImages function and then calls it, so the
 * definition has to run first. Leaving the screen dismisses any overlay still up.
 */
#include "WebAdvViewController.h"

#include <QVBoxLayout>

namespace {

bool isWebAddress(const QUrl& url)
{
    // The scheme is compared in lower case, so "HTTPS" also passes; an invalid URL, or a relative
    // one with an empty scheme, fails.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

WebAdvViewController::WebAdvViewController() = default;

WebAdvViewController::WebAdvViewController(const QString& webUrl)
    : m_url(webUrl)
{ }

QString WebAdvViewController::resizeImagesScript()
{
    // The old height is read before the width changes: a picture without a height of its own would
    // otherwise report its already narrowed height and end up shrunk twice.
    return QStringLiteral("var script = document.createElement('script');"
                          "script.type = 'text/javascript';"
                          "script.text = \"function ResizeImages() {"
                          " var maxwidth = 320;"
                          " for (var i = 0; i < document.images.length; i++) {"
                          "  var myimg = document.images[i];"
                          "  if (myimg.width > maxwidth) {"
                          "   var oldwidth = myimg.width;"
                          "   var oldheight = myimg.height;"
                          "   myimg.width = maxwidth;"
                          "   myimg.height = oldheight * (maxwidth / oldwidth);"
                          "  }"
                          " }"
                          "}\";"
                          "document.getElementsByTagName('head')[0].appendChild(script);");
}

void WebAdvViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    createNavLeftBtn();
    showProgress(QStringLiteral("加载中"));

    m_webView = new WebView(view());
    m_webView->setObjectName(QStringLiteral("webView"));
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);
    m_webView->setShouldStartLoad(
        [self = QPointer(this)](const QUrl& url, WebView::NavigationType type, bool isMainFrame) {
            return self && self->shouldStartLoad(url, type, isMainFrame);
        });
    // With this as the context, the handler is disconnected when the controller is destroyed.
    connect(m_webView, &WebView::loadFinished, this, [this](bool ok) {
        if (ok)
            webViewDidFinishLoad();
        else
            didFailLoad();
    });
    // The address is read only here, so a setUrl after the view has loaded does not reload the
    // page.
    m_webView->load(QUrl(m_url));
}

bool WebAdvViewController::shouldStartLoad(const QUrl& url, WebView::NavigationType, bool isMainFrame)
{
    if (isWebAddress(url))
        return true;
    // A frame inside the page is stopped quietly: the page itself has loaded.
    if (isMainFrame)
        didFailLoad();
    return false;
}

void WebAdvViewController::webViewDidFinishLoad()
{
    dismissProgress();
    // Runs after every finished load, links included, so each new page gets the function again
    // before the call that follows.
    m_webView->runJavaScript(resizeImagesScript());
    m_webView->runJavaScript(QStringLiteral("ResizeImages();"));
}

void WebAdvViewController::didFailLoad()
{
    showProgressError(QStringLiteral("加载失败"));
}

void WebAdvViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Closes the overlay when the screen goes before the load has ended.
    dismissProgress();
}
