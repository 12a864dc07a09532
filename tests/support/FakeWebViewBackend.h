#pragma once

#include "platform/ui/WebViewBackend.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <optional>

// A web view backend for tests that merely open a page: it records what it was asked to load and run,
// and finishes, fails or navigates when the test says so. Shows a blank page.
class FakeWebViewBackend final : public QObject, public WebViewBackend
{
    Q_OBJECT
public:
    FakeWebViewBackend(Host& host, QWidget* parent);
    ~FakeWebViewBackend() override;

    QWidget* widget() override { return m_page; }
    void load(const QUrl& url) override;
    void runJavaScript(const QString& script, ScriptCallback callback) override;

    QList<QUrl> loads() const { return m_loads; }
    QStringList scripts() const { return m_scripts; }
    // What runJavaScript hands its callback; invalid by default.
    void setScriptResult(const QVariant& value) { m_scriptResult = value; }

    // The load under way ends, well or badly.
    void finishLoad();
    void failLoad();
    // The page, or a frame inside it, asks to go to url (a link, say): whether the view let it, and if
    // so the load starts.
    bool navigate(const QUrl& url, WebNavigationType type = WebNavigationType::LinkClicked, bool isMainFrame = true);

private:
    Host& m_host;
    QPointer<QWidget> m_page;
    QList<QUrl> m_loads;
    QStringList m_scripts;
    QVariant m_scriptResult;
};

// While it lives, every WebView made gets a FakeWebViewBackend.
class FakeWebViewBackends final
{
public:
    FakeWebViewBackends();
    ~FakeWebViewBackends();
    FakeWebViewBackends(const FakeWebViewBackends&) = delete;
    FakeWebViewBackends& operator=(const FakeWebViewBackends&) = delete;

    // The newest backend still alive, else null.
    FakeWebViewBackend* last() const;
    int made() const { return int(m_made.size()); }

private:
    QList<QPointer<FakeWebViewBackend>> m_made;
};
