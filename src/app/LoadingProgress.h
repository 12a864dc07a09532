#pragma once

#include <QPointer>
#include <QWidget>

class ImageView;
class QLabel;
class RepeatingTimer;

// The modal loading overlay: a grey translucent layer over a view, with a small white box holding a
// spinner and a status text. Made and removed through LoadingManager. It takes the taps meant for the
// view under it.
class LoadingProgress final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameMs = 100;
    static constexpr int FrameCount = 12;

    // Covers the host's bounds and becomes its subview.
    explicit LoadingProgress(QWidget* host);
    explicit LoadingProgress(const QRect& frame, QWidget* parent = nullptr);

    QLabel* status() const { return m_status; }
    ImageView* circleView() const { return m_circleView; }
    bool isAnimating() const;

    // Showing it (show(), setVisible(true), startLoaing()) unhides the overlay and restarts the spinner
    // from the first frame. Hiding it, however it is hidden, stops the spinner and takes the overlay off
    // its host; it is freed afterwards. A host that hides merely hides the overlay with it.
    void startLoaing();
    void setVisible(bool visible) override;

    // Who showed it (see LoadingManager); null for nobody. An owner that is freed takes it away.
    void setOwner(const QObject* owner);
    bool isOwnedBy(const QObject* owner) const { return m_owned ? m_owner == owner : owner == nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void tick();

    QWidget* m_box = nullptr;
    ImageView* m_circleView = nullptr;
    QLabel* m_status = nullptr;
    RepeatingTimer* m_timer = nullptr;
    int m_num = 0;
    QSize m_hostSize;
    bool m_leaving = false;
    QPointer<const QObject> m_owner;
    bool m_owned = false;
};
