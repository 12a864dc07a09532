#pragma once

#include <QString>
#include <QWidget>

class RepeatingTimer;

// The progress overlay of the key window: a spinner with a status text while work runs, or an error or
// success message that goes away by itself. One per window; each call replaces what it showed. Taps
// pass through to the screen.
class ProgressHUD final : public QWidget
{
    Q_OBJECT
public:
    enum class Style { Status, Error, Success };

    static void show();
    static void showWithStatus(const QString& status);
    static void showErrorWithStatus(const QString& status);
    static void showSuccessWithStatus(const QString& status);
    static void dismiss();

    // The key window's overlay while it is shown, else null.
    static ProgressHUD* current();
    // How long an error or success message stays, in milliseconds: longer texts stay longer.
    static int displayDurationForString(const QString& text);

    Style style() const { return m_style; }
    QString status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProgressHUD();
    static ProgressHUD* onKeyWindow(bool create);
    void present(Style style, const QString& status);
    void hideNow();
    void tick();
    QRect boxRect() const;

    Style m_style = Style::Status;
    QString m_status;
    RepeatingTimer* m_spinner = nullptr;
    int m_frame = 0;
    quint64 m_generation = 0;
};
