/*
 * Shows the home screen's in-page wait states on a white background. One layer holds the spinner
 * and its label. A second layer, m_retryView, covers the whole view with an image, a text and a
 * tap recognizer. The show methods switch between the two layers, and endAnimation hides the view.
 * A tap on the retry layer reaches the delegate through retryEvent.
 */
#include "LoadingView.h"

#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

const QString kLoadingText = QStringLiteral("加载中.....");
const QString kFailureText = QStringLiteral("加载失败，请点击屏幕重试");
const QString kEmptyText = QStringLiteral("没有可管理的路由器");
constexpr int kSpinnerSize = 31;

// Grey, centred, size-16 text, used by both the loading label and the retry label.
QLabel* greyLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(SystemFont::ofSize(16));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    label->setPalette(palette);
    return label;
}

} // namespace

LoadingView::LoadingView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    const QSize screen = Window::screenSize();
    const int w = screen.width();
    const int h = screen.height();

    m_circleView = new ImageView(QStringLiteral("loading_1"), this);
    m_circleView->setObjectName(QStringLiteral("loadingCircle"));
    // Placed from the screen size, not from the frame: on a 320 by 568 screen the spinner sits at
    // (106, 189) and the label at (137, 194).
    m_circleView->setGeometry(w / 3, h / 3, kSpinnerSize, kSpinnerSize);
    m_status = greyLabel(kLoadingText, this, "loadingStatus");
    m_status->setGeometry(m_circleView->x() + kSpinnerSize, m_circleView->y() + 5, 100, 20);

    m_retryView = new QWidget(this);
    m_retryView->setObjectName(QStringLiteral("loadingRetry"));
    m_retryView->setGeometry(rect());
    m_retryImage = new ImageView(QStringLiteral("loading_fail"), m_retryView);
    m_retryImage->setObjectName(QStringLiteral("loadingRetryImage"));
    m_failStatus = greyLabel(kFailureText, m_retryView, "loadingFailStatus");
    // Lays out the failure page up front, so the layer is ready before it is first shown.
    showRetryPage(QStringLiteral("loading_fail"), kFailureText);
    connect(new TapRecognizer(m_retryView), &TapRecognizer::tapped, this, &LoadingView::retryEvent);

    // Nothing inside the view shows until one of the show methods is called.
    m_circleView->hide();
    m_status->hide();
    m_retryView->hide();
}

void LoadingView::showRetryPage(const QString& imageName, const QString& text)
{
    const QSize screen = Window::screenSize();
    m_retryImage->setImageNamed(imageName);
    m_retryImage->sizeToFit();
    // The image takes the size of its picture, is centred on the screen width, and has its top a
    // third of the way down the screen.
    m_retryImage->move((screen.width() - m_retryImage->width()) / 2, screen.height() / 3);
    m_failStatus->setText(text);
    // Example: on a 320-wide screen the 200-wide label starts at x 60, 10 below the image.
    m_failStatus->setGeometry((screen.width() - 200) / 2, m_retryImage->geometry().bottom() + 1 + 10, 200, 20);
}

void LoadingView::resizeEvent(QResizeEvent*)
{
    // Keeps the retry layer covering the whole view after a resize.
    m_retryView->setGeometry(rect());
}

void LoadingView::showLoaing()
{
    QWidget::show();
    m_circleView->show();
    m_status->show();
    // Does not start the timer; startLoaing does.
    m_retryView->hide();
}

void LoadingView::startLoaing()
{
    showLoaing();
    // One timer only: a restart stops it and begins again at the first frame.
    if (!m_timer)
        m_timer = new RepeatingTimer(
            FrameMs, [this] { tick(); }, this);
    m_timer->stop();
    m_num = 0;
    m_timer->start();
}

void LoadingView::tick()
{
    m_circleView->setImageNamed(QStringLiteral("loading_%1").arg(m_num + 1));
    m_num = (m_num + 1) % FrameCount;
}

void LoadingView::showFailureInfo()
{
    // Laid out again each time, because the empty page may have swapped the image and the text.
    showRetryPage(QStringLiteral("loading_fail"), kFailureText);
    m_retryView->show();
    m_circleView->hide();
    m_status->hide();
}

void LoadingView::showRemoteEmptyInfo()
{
    showRetryPage(QStringLiteral("no_cloudrouter"), kEmptyText);
    m_retryView->show();
    m_circleView->hide();
    m_status->hide();
}

void LoadingView::endAnimation()
{
    if (m_timer)
        m_timer->stop();
    // Hides the whole view, retry page included.
    QWidget::hide();
}

bool LoadingView::isAnimating() const
{
    return m_timer && m_timer->isActive();
}

void LoadingView::retryEvent()
{
    // Nothing happens when no delegate is available.
    if (LoadingDelegate* delegate = m_delegate.get())
        delegate->retryRequsetByRouterNet();
}

void LoadingView::OnClicik(QObject*)
{
    retryEvent();
}
