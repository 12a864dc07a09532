#pragma once

#include <QString>
#include <QWidget>

// A short text near the bottom of the key window that goes away after a moment (1 s by default). A new
// toast replaces the one shown. Taps pass through.
class Toast final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultDurationMs = 1000;

    static void makeToast(const QString& text, int durationMs = DefaultDurationMs);
    // The key window's toast while one is shown, else null.
    static Toast* current();

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Toast();
    QRect bubbleRect() const;

    QString m_text;
    quint64 m_generation = 0;
};
