#pragma once

#include <QString>
#include <QWidget>

class RepeatingTimer;

// A progress overlay attached to one view (a screen's view, or a navigation controller's view to cover
// its bar too): it covers that view only, keeps every click from it, and shows a spinner with a label
// text or a details text (line breaks kept) in a dark box. It fades in and out over 0.3 s, follows its
// host's size, frees itself once hidden and goes with its host when the host goes first.
class AttachedProgressHUD final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FadeMs = 300;

    static AttachedProgressHUD* showHUDAddedTo(QWidget* view, bool animated);
    // Hides the newest overlay on view; false when it has none.
    static bool hideHUDForView(QWidget* view, bool animated);
    // The newest overlay on view that is neither gone nor fading out, else null.
    static AttachedProgressHUD* HUDForView(QWidget* view);

    void setLabelText(const QString& text);
    QString labelText() const { return m_label; }
    void setDetailsLabelText(const QString& text);
    QString detailsLabelText() const { return m_details; }

    void hide(bool animated);
    void hide(bool animated, int afterDelayMs);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AttachedProgressHUD(QWidget* host);
    qreal opacity() const;
    void finish();
    QRect boxRect() const;

    QString m_label;
    QString m_details;
    RepeatingTimer* m_spinner = nullptr;
    int m_frame = 0;
    bool m_fadingOut = false;
    qreal m_fadeFrom = 0.0;
    bool m_gone = false;
};
