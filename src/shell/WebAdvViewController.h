#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/WebView.h"

#include <QPointer>
#include <QString>

// A web page in a screen of its own: banners, pushed links, the FAQ and the About screen's web site.
// Shows the progress overlay while the first load runs and narrows every picture wider than 320 after
// each finished load. The title is the opener's to set.
//
// The address comes from outside (push payloads, the app service, banners), so only http and https are
// loaded, for the first load and for links alike; anything else is refused, with "加载失败" when it was
// the page's own address (a frame inside the page is refused quietly).
class WebAdvViewController final : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl)
public:
    WebAdvViewController();
    // initWithWebUrl:
    explicit WebAdvViewController(const QString& webUrl);

    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

    WebView* webView() const { return m_webView; }

    // Defines the page function ResizeImages in a script element of the page's head.
    static QString resizeImagesScript();

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    bool shouldStartLoad(const QUrl& url, WebView::NavigationType type, bool isMainFrame);
    void webViewDidFinishLoad();
    void didFailLoad();

    QString m_url;
    QPointer<WebView> m_webView;
};
