#pragma once

#include "LoadingDelegate.h"
#include "platform/WeakDelegate.h"

#include <QWidget>

class ImageView;
class QLabel;
class RepeatingTimer;

// The home screen's in-page waiting view: a spinner with "加载中....." while loading, then a failure
// page or an empty page, either of which asks the delegate to try again when tapped.
class LoadingView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameMs = 100;
    static constexpr int FrameCount = 12;

    explicit LoadingView(const QRect& frame, QWidget* parent = nullptr);

    void setDelegate(LoadingDelegate* delegate) { m_delegate.reset(delegate); }
    LoadingDelegate* delegate() const { return m_delegate.get(); }

    // Shows the view in its loading state and restarts the spinner from the first frame.
    void startLoaing();
    void showLoaing();
    void showFailureInfo();
    void showRemoteEmptyInfo();
    // Stops the spinner and hides the whole view.
    void endAnimation();
    void retryEvent();
    void OnClicik(QObject* sender);

    ImageView* circleView() const { return m_circleView; }
    QLabel* status() const { return m_status; }
    QWidget* retryView() const { return m_retryView; }
    ImageView* retryImage() const { return m_retryImage; }
    QLabel* failStatus() const { return m_failStatus; }
    bool isAnimating() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showRetryPage(const QString& imageName, const QString& text);
    void tick();

    WeakDelegate<LoadingDelegate> m_delegate;
    ImageView* m_circleView = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_retryView = nullptr;
    ImageView* m_retryImage = nullptr;
    QLabel* m_failStatus = nullptr;
    RepeatingTimer* m_timer = nullptr;
    int m_num = 0;
};
