#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class RepeatingTimer;

// The progress overlay of the key window: a spinner with a status text while work runs, or an error or
// success message that goes away by itself. One per window. Taps pass through to the screen.
//
// Each overlay belongs to whoever showed it (a screen, or nobody for the calls without an owner), and
// each owner has at most one: a new call replaces what that owner showed. The newest owner's overlay is
// the one shown; when it goes, the one it covered shows again. So a screen's removal takes away its
// own overlay only, never one another screen put up.
class ProgressHUD final : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Status, Error, Success };

    static void show();
    static void showWithStatus(const QString& status, const QObject* owner = nullptr);
    static void showErrorWithStatus(const QString& status, const QObject* owner = nullptr);
    static void showSuccessWithStatus(const QString& status, const QObject* owner = nullptr);
    // Takes away every overlay, whoever showed it (tests, a window being reset).
    static void dismiss();
    // Takes away what owner showed (null: what was shown without an owner).
    static void dismiss(const QObject* owner);
    // Takes away owner's spinner, but leaves a message of owner's to run its time.
    static void dismissStatus(const QObject* owner);

    // The key window's overlay while it is shown, else null.
    static ProgressHUD* current();
    // How long an error or success message stays, in milliseconds: longer texts stay longer.
    static int displayDurationForString(const QString& text);

    Style style() const { return m_style; }
    QString status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Entry
    {
        QPointer<const QObject> owner;
        bool owned = false;
        Style style = Style::Status;
        QString status;
        quint64 id = 0;
    };

    ProgressHUD();
    static ProgressHUD* onKeyWindow(bool create);
    static void show(Style style, const QString& status, const QObject* owner);
    void present(Style style, const QString& status, const QObject* owner);
    // Drops the entries that match (and those whose owner is gone), then shows the newest left.
    void remove(const std::function<bool(const Entry&)>& match);
    void showNewest();
    void ownerGone();
    void tick();
    QRect boxRect() const;

    QList<Entry> m_entries; // oldest first
    Style m_style = Style::Status;
    QString m_status;
    RepeatingTimer* m_spinner = nullptr;
    int m_frame = 0;
    quint64 m_nextId = 0;
    quint64 m_shownId = 0;
};
