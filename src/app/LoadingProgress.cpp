/*
 * Draws the modal loading overlay and runs its spinner. build centres a white box sized from the
 * screen, holding a spinner image and a status label that stay hidden until the overlay is shown.
 * An event filter on the parent keeps the overlay placed in proportion as the parent resizes.
 * Showing starts a repeating timer whose tick cycles the frame images. Hiding stops the timer and,
 * on the first hide while parented, detaches the overlay and schedules its deletion, guarded by
 * m_leaving.
 */
#include "LoadingProgress.h"

#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace {
constexpr int kSpinnerSize = 31;
// Example: a 375-wide screen gives qRound(152.34) = 152 for the box width.
constexpr qreal kBoxWidthShare = 0.40625; // 130 of a 320-wide screen
constexpr qreal kBoxHeightShare = 0.15845071; // 90 of a 568-high screen
} // namespace

LoadingProgress::LoadingProgress(QWidget* host)
    : QWidget(host)
{
    // The geometry must be set before build(), which centres the box in the overlay's current
    // size; host is dereferenced, so it must not be null.
    setGeometry(host->rect());
    build();
}

LoadingProgress::LoadingProgress(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    build();
}

void LoadingProgress::build()
{
    setObjectName(QStringLiteral("loadingProgress"));
    const QSize screen = Window::screenSize();
    const int boxWidth = qRound(kBoxWidthShare * screen.width());
    const int boxHeight = qRound(kBoxHeightShare * screen.height());

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("loadingBox"));
    m_box->setAttribute(Qt::WA_TranslucentBackground);
    m_box->resize(boxWidth, boxHeight);
    m_box->move((width() - boxWidth) / 2, (height() - boxHeight) / 2);

    m_circleView = new ImageView(QStringLiteral("loading_1"), m_box);
    m_circleView->setObjectName(QStringLiteral("loadingCircle"));
    // Example: a 130 by 90 box puts the spinner at (49, 19), a third of the spare height from the
    // top.
    m_circleView->setGeometry((boxWidth - kSpinnerSize) / 2, (boxHeight - kSpinnerSize) / 3, kSpinnerSize,
                              kSpinnerSize);

    m_status = new QLabel(QStringLiteral("加载中....."), m_box);
    m_status->setObjectName(QStringLiteral("loadingStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(SystemFont::ofSize(14));
    m_status->setAlignment(Qt::AlignCenter);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_status->setPalette(palette);
    // QRect::bottom() is top + height - 1, hence the + 1; with the spinner at y 19 the label
    // starts at y 60.
    m_status->setGeometry(0, m_circleView->geometry().bottom() + 1 + 10, boxWidth, 20);

    m_circleView->hide();
    m_status->hide();
    if (parentWidget()) {
        m_hostSize = parentWidget()->size();
        parentWidget()->installEventFilter(this);
    }
}

bool LoadingProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Flexible margins: when the host changes size the overlay keeps its own size and its place in
    // proportion, as the platform's autoresizing does.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const QSize now = static_cast<QResizeEvent*>(event)->size();
        const int spareX = m_hostSize.width() - width();
        const int spareY = m_hostSize.height() - height();
        // Example: a 100-wide overlay at x 110 in a 320-wide host has share 0.5, so when the host
        // grows to 420 wide it moves to x 160. With no spare room, as when it fills the host, it
        // is centred.
        const qreal shareX = spareX > 0 ? qreal(x()) / spareX : 0.5;
        const qreal shareY = spareY > 0 ? qreal(y()) / spareY : 0.5;
        move(qRound(shareX * (now.width() - width())), qRound(shareY * (now.height() - height())));
        m_hostSize = now;
    }
    return QWidget::eventFilter(watched, event);
}

void LoadingProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-transparent black over the whole overlay. The box is translucent, so its white comes
    // from the rounded rectangle drawn here.
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(m_box->geometry()), 10, 10);
}

// The empty handlers leave the mouse events accepted, so presses and releases stop here instead of
// reaching the host.
void LoadingProgress::mousePressEvent(QMouseEvent*) { }
void LoadingProgress::mouseReleaseEvent(QMouseEvent*) { }

bool LoadingProgress::isAnimating() const
{
    return m_timer && m_timer->isActive();
}

void LoadingProgress::startLoaing()
{
    setVisible(true);
}

void LoadingProgress::setVisible(bool visible)
{
    if (visible) {
        if (m_leaving)
            return; // off its host and about to go: shown now it would be a window of its own
        QWidget::setVisible(true);
        raise();
        m_circleView->show();
        m_status->show();
        if (!m_timer)
            m_timer = new RepeatingTimer(
                FrameMs, [this] { tick(); }, this);
        m_timer->stop();
        m_num = 0;
        m_timer->start();
        return;
    }
    if (m_timer)
        m_timer->stop();
    QWidget::setVisible(false);
    if (parentWidget() && !m_leaving) {
        // Taking it off the host hides it again; once is enough.
        m_leaving = true;
        parentWidget()->removeEventFilter(this);
        // setParent hides the widget and calls setVisible(false) again; m_leaving, set first,
        // keeps that call from detaching a second time.
        setParent(nullptr);
        // Freed later: the caller may still be inside one of the host's handlers.
        deleteLater();
    }
}

void LoadingProgress::tick()
{
    m_circleView->setImageNamed(QStringLiteral("loading_%1").arg(m_num + 1));
    // Shows the frames loading_1 to loading_12 in turn, then starts again at loading_1.
    m_num = (m_num + 1) % FrameCount;
}

void LoadingProgress::setOwner(const QObject* owner)
{
    m_owner = owner;
    // m_owned remembers that an owner was given even after the QPointer turns null, so an overlay
    // whose owner died never matches a null owner.
    m_owned = owner != nullptr;
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { hide(); });
}
