/*
 * Keeps a header widget placed just above a table's first row, and turns a pull that goes far
 * enough, or a call to beginRefreshing, into one run of a refresh action. The table's offset
 * signal and the resize events of its viewport both go through follow(), which moves the header
 * with the content. The release signal goes to onDraggingReleased. startRefreshing sets the
 * table's top inset to Height and starts the spinner timer before it runs the action, and
 * endRefreshing undoes both. paintEvent draws the spinner or the arrow beside the text that
 * stateText() picks.
 */
#include "PullToRefresh.h"

#include "Image.h"
#include "SystemFont.h"
#include "TableView.h"
#include "platform/Scheduler.h"

#include <QEvent>
#include <QPainter>

namespace {

const QString kPullText = QStringLiteral("下拉刷新");
const QString kReleaseText = QStringLiteral("松开立即刷新");
const QString kRefreshingText = QStringLiteral("正在刷新...");
constexpr int kIconSize = 20;
constexpr int kIconGap = 10;
constexpr int kSpokes = 12;
constexpr int kSpinFrameMs = 80;
const QColor kTextGrey(120, 120, 120);

} // namespace

PullToRefresh::PullToRefresh(TableView* table)
    : QWidget(table->viewport())
    , m_table(table)
{
    setObjectName(QStringLiteral("pullToRefresh"));
    // Drags that start on the header reach the table under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spin = new RepeatingTimer(
        kSpinFrameMs,
        [this] {
            // Steps from 0 to 11 and wraps, one step per 80 ms frame.
            m_spinStep = (m_spinStep + 1) % kSpokes;
            update();
        },
        this);
    connect(table, &TableView::contentOffsetChanged, this, [this] { follow(); });
    connect(table, &TableView::draggingReleased, this, [this] { onDraggingReleased(); });
    table->viewport()->installEventFilter(this);
    // Places the header once now, before any offset change has been signalled.
    follow();
    show();
}

PullToRefresh::~PullToRefresh() = default;

void PullToRefresh::setRefreshingTarget(QObject* target, std::function<void()> action)
{
    m_target = target;
    // Kept apart from m_target so that a target that was set and has since been destroyed (the
    // QPointer reads null) is not taken for no target at all.
    m_hasTarget = target != nullptr;
    m_action = std::move(action);
}

bool PullToRefresh::canRun() const
{
    return m_action && (!m_hasTarget || m_target);
}

QString PullToRefresh::stateText() const
{
    if (m_refreshing)
        return kRefreshingText;
    // Past the threshold only while the finger is down: at offset y = -61 during a drag this gives
    // the release text, and at -60, or after the release, the pull text.
    const bool pastThreshold = m_table && m_table->isDragging() && m_table->contentOffset().y() < -Height;
    return pastThreshold ? kReleaseText : kPullText;
}

void PullToRefresh::follow()
{
    if (!m_table)
        return;
    // y = -Height - offset.y puts the header's bottom on row 0's top. At offset y = -30 the header
    // sits at y = -30 with its lower half showing; at -60 it is fully in view.
    setGeometry(0, -Height - m_table->contentOffset().y(), m_table->viewport()->width(), Height);
    update();
}

void PullToRefresh::onDraggingReleased()
{
    // Needs offset y below -Height, so a release at -50 does nothing.
    if (m_refreshing || !m_table || m_table->contentOffset().y() >= -Height || !canRun())
        return;
    startRefreshing();
}

void PullToRefresh::beginRefreshing()
{
    if (m_refreshing || !m_table || !canRun())
        return;
    m_table->moveOffsetTo(-Height, TableView::ScrollAnimationMs);
    startRefreshing();
}

void PullToRefresh::startRefreshing()
{
    m_refreshing = true;
    m_table->setContentInsetTop(Height);
    m_spin->start();
    update();
    // The action may end the refresh, or drop the table, at once.
    if (canRun()) {
        // Called through a copy so the callable stays alive if it replaces m_action through
        // setRefreshingTarget.
        auto action = m_action;
        action();
    }
}

void PullToRefresh::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_spin->stop();
    update();
    if (!m_table)
        return;
    m_table->setContentInsetTop(0);
    // While the finger is still down the table springs back itself when it is let go.
    if (!m_table->isDragging() && m_table->contentOffset().y() < 0)
        m_table->moveOffsetTo(0, HideMs);
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void PullToRefresh::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = stateText();
    const QFont font = SystemFont::ofSize(14);
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Centres the icon, the gap and the text as one group: a width of 320 and an 80-point text
    // give left = (320 - 80 - 20 - 10) / 2 = 105.
    const int left = (width() - textWidth - kIconSize - kIconGap) / 2;
    const QRectF icon(left, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    if (m_refreshing) {
        // A spinner of fading spokes, turning one spoke per frame.
        painter.save();
        painter.translate(icon.center());
        for (int i = 0; i < kSpokes; ++i) {
            QColor spoke = kTextGrey;
            // Alpha runs from 0.15 to 1 around the ring. The brightest spoke is i = step - 1 (mod
            // 12), so at step 3 spoke 2 has alpha 1 and spoke 3 has 0.15.
            spoke.setAlphaF(float(0.15 + 0.85 * ((i + kSpokes - m_spinStep) % kSpokes) / (kSpokes - 1)));
            painter.setPen(QPen(spoke, 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -kIconSize / 4.0), QPointF(0, -kIconSize / 2.0));
            painter.rotate(360.0 / kSpokes);
        }
        painter.restore();
    } else {
        painter.save();
        painter.translate(icon.center());
        if (text == kReleaseText)
            painter.rotate(180);
        // The rectangle is moved to centre on the origin because the painter was translated to the
        // icon's centre, so the 180° rotation turns the arrow in place.
        Image::draw(painter, QStringLiteral("refresh_arrow"), icon.translated(-icon.center()));
        painter.restore();
    }
    painter.setPen(kTextGrey);
    painter.drawText(QRectF(icon.right() + kIconGap, 0, textWidth + 1, height()), int(Qt::AlignLeft | Qt::AlignVCenter),
                     text);
}
