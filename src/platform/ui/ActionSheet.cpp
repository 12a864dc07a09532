/*
 * Builds and runs an action sheet: a rounded group holding the optional title and the non-cancel
 * buttons inside a scroll view, a separate cancel button below it, and all of it on a dimming
 * backdrop added as an alert-level overlay of the key window. show parents the sheet to a new
 * backdrop, lays it out against the backdrop's size and slides it up. A tap goes through
 * buttonTapped to the delegate and then to close, which slides the sheet down and frees the
 * backdrop; the sheet goes with it as its child. m_closing marks a sheet on its way out, so later
 * taps are ignored and current() skips it.
 */
#include "ActionSheet.h"

#include "ScrollView.h"
#include "SystemFont.h"
#include "ViewAnimation.h"
#include "ViewTag.h"
#include "Window.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Each backdrop carries this object name; current() finds the sheets by looking for direct
// children of the window with it.
const QString kLayerName = QStringLiteral("actionSheetLayer");
constexpr int kMargin = 8;
constexpr int kTopMargin = 20;
constexpr int kRadius = 13;
const QColor kBlue(0, 122, 255);
const QColor kRed(255, 59, 48);
const QColor kPressed(222, 222, 226);
const QColor kSeparator(219, 219, 223);

// Dims the window under the sheet and keeps its clicks.
class Backdrop final : public QWidget
{
public:
    Backdrop() { setObjectName(kLayerName); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 102)); }
    // Accepting presses, releases and wheel events keeps them from the widgets beneath; a tap on
    // the dim area never closes the sheet.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

// The white rounded block behind the title and the buttons above cancel.
class Group final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        painter.fillPath(path, Qt::white);
    }
};

class SheetButton final : public QAbstractButton
{
public:
    SheetButton(const QString& title, const QColor& color, bool bold, bool standsAlone, QWidget* parent)
        : QAbstractButton(parent)
        , m_color(color)
        , m_standsAlone(standsAlone)
    {
        setText(title);
        setFont(bold ? SystemFont::boldOfSize(20) : SystemFont::ofSize(20));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(ActionSheet::ButtonHeight);
    }
    void setSeparatorAbove(bool on) { m_separatorAbove = on; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Only the cancel button stands alone and paints its own rounded white card; the others
        // paint a plain rectangle, transparent unless pressed, inside the group's rounded block.
        const QColor fill = isDown() ? kPressed : (m_standsAlone ? Qt::white : QColor(Qt::transparent));
        if (m_standsAlone) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
            painter.fillPath(path, fill);
        } else {
            painter.fillRect(rect(), fill);
        }
        // A half-pixel hairline along the top edge, drawn with antialiasing, separates a button
        // from what sits above it.
        if (m_separatorAbove)
            painter.fillRect(QRectF(0, 0, width(), 0.5), kSeparator);
        painter.setPen(m_color);
        painter.setFont(font());
        // The text is inset 12 px on each side and elided to that same width, so a long title ends
        // in an ellipsis instead of overflowing.
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width() - 24));
    }
    QSize sizeHint() const override { return QSize(100, ActionSheet::ButtonHeight); }

private:
    QColor m_color;
    bool m_standsAlone;
    bool m_separatorAbove = false;
};

} // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : m_title(title)
    , m_delegate(delegate)
{
    setObjectName(QStringLiteral("actionSheet"));
    // The destructive title comes first, then the others, then cancel; "Delete", "Share", "Copy",
    // "Cancel" give indices 0 to 3, with m_destructiveIndex 0 and m_cancelIndex 3.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_titles << destructiveButtonTitle;
    }
    m_titles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_titles.size());
        m_titles << cancelButtonTitle;
    }

    m_group = new Group(this);
    // The kit's scroll view: a long list follows the finger, flings and bounces as every other list does.
    m_scroll = new ScrollView(m_group);
    m_scroll->setObjectName(QStringLiteral("actionSheetScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->contentView()->setAutoFillBackground(false);
    // The column is created without a parent; addSubview at the end of the constructor places it
    // in the scroll view's content.
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    QWidget* content = m_column;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_title.isEmpty()) {
        m_titleLabel = new QLabel(m_title, content);
        m_titleLabel->setObjectName(QStringLiteral("actionSheetTitle"));
        m_titleLabel->setTextFormat(Qt::PlainText);
        m_titleLabel->setFont(SystemFont::ofSize(13));
        m_titleLabel->setAlignment(Qt::AlignCenter);
        m_titleLabel->setWordWrap(true);
        m_titleLabel->setContentsMargins(16, 14, 16, 14);
        m_titleLabel->setMinimumHeight(44);
        QPalette palette = m_titleLabel->palette();
        palette.setColor(QPalette::WindowText, QColor(143, 142, 148));
        m_titleLabel->setPalette(palette);
        column->addWidget(m_titleLabel);
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        const bool cancel = i == m_cancelIndex;
        // The cancel button is bold and stands alone. Its parent is the sheet itself rather than
        // the column, so it stays fixed below the scrolling group.
        auto* button = new SheetButton(m_titles.at(i), i == m_destructiveIndex ? kRed : kBlue, cancel, cancel,
                                       cancel ? static_cast<QWidget*>(this) : content);
        button->setObjectName(QStringLiteral("actionSheetButton%1").arg(i));
        // Each in-group button gets a separator except the first one when no title sits above it;
        // the cancel button never gets one.
        button->setSeparatorAbove(!cancel && (i > 0 || m_titleLabel));
        // The captured index is the position in m_titles, which is exactly what the delegate
        // receives.
        connect(button, &QAbstractButton::clicked, this, [this, i] { buttonTapped(i); });
        if (!cancel)
            column->addWidget(button);
        m_buttons << button;
    }
    // The trailing stretch keeps the buttons packed at the top of the column.
    column->addStretch();
    m_scroll->addSubview(content);
}

ActionSheet::~ActionSheet() = default;

qint64 ActionSheet::tag() const
{
    return ViewTag::tag(this);
}

void ActionSheet::setTag(qint64 tag)
{
    ViewTag::setTag(this, tag);
}

QAbstractButton* ActionSheet::button(int index) const
{
    return m_buttons.value(index);
}

void ActionSheet::layoutSheet()
{
    QWidget* layer = parentWidget();
    if (!layer)
        return;
    const int width = layer->width() - 2 * kMargin;
    const bool hasCancel = m_cancelIndex >= 0;
    const int upperButtons = int(m_titles.size()) - (hasCancel ? 1 : 0);
    // The title's height follows its wrapped text at the sheet's width, but never drops below 44
    // px.
    const int titleHeight = m_titleLabel ? qMax(44, m_titleLabel->heightForWidth(width)) : 0;
    const int upperContent = titleHeight + upperButtons * ButtonHeight;
    const int cancelBlock = hasCancel ? ButtonHeight : 0;
    const int gap = hasCancel && upperContent > 0 ? kMargin : 0;
    // For an 800×600 backdrop with a title of 44 px and three upper buttons: width 784,
    // upperContent 44+171=215, room 600−20−8−57−8=507, so upperHeight is 215 and the sheet is
    // 215+8+57+8=288 tall.
    const int room = layer->height() - kTopMargin - kMargin - cancelBlock - gap;
    // Content taller than room is clipped to room and scrolls; qMax keeps the height at zero on a
    // window too short for even the cancel block.
    const int upperHeight = qMax(0, qMin(upperContent, room));

    resize(width, upperHeight + gap + cancelBlock + kMargin);
    m_group->setGeometry(0, 0, width, upperHeight);
    m_group->setVisible(upperHeight > 0);
    m_scroll->setGeometry(m_group->rect());
    // The column gets its full content height, not the visible height, so the scroll view has the
    // whole list to move.
    m_column->setGeometry(0, 0, width, upperContent);
    m_scroll->setContentSize(QSize(width, upperContent));
    // A list that fits stays put under the finger.
    m_scroll->setScrollEnabled(upperContent > upperHeight);
    if (hasCancel)
        m_buttons.at(m_cancelIndex)->setGeometry(0, upperHeight + gap, width, ButtonHeight);
}

void ActionSheet::show()
{
    // With no key window the sheet frees itself, and the delegate is never told.
    Window* window = Window::keyWindow();
    if (!window) {
        qWarning() << "ActionSheet: no window to show" << m_title << "on";
        deleteLater();
        return;
    }
    auto* layer = new Backdrop;
    window->addOverlayLayer(layer, Window::OverlayLevel::Alert);
    // layoutSheet measures against parentWidget(), so the sheet must be moved onto the backdrop
    // before it is laid out.
    setParent(layer);
    layoutSheet();
    layer->show();
    QWidget::show();
    window->raiseOverlayLayers();
    // The slide starts at the backdrop's bottom edge and ends with the sheet's bottom margin
    // resting on it; for the 288 px sheet on 600 px that is y 600 to 312.
    slide(layer->height(), layer->height() - height(), {});
}

void ActionSheet::slide(int fromY, int toY, std::function<void()> done)
{
    // The sheet jumps to the start position at once, and x stays at kMargin. Each frame rounds to
    // the nearest pixel, so from 600 to 312 at t = 0.5 it sits at 456.
    move(kMargin, fromY);
    ViewAnimation::animate(
        this, "slide", { SlideMs, 0, ViewAnimation::Curve::EaseOutCubic },
        [this, fromY, toY](qreal t) { move(kMargin, fromY + int(std::lround((toY - fromY) * t))); },
        ViewAnimation::whenFinished(std::move(done)));
}

void ActionSheet::buttonTapped(int index)
{
    // m_closing makes a second tap during the slide, or a tap after a dismiss, do nothing.
    if (m_closing)
        return;
    m_closing = true;
    // The delegate may delete the sheet; the guard keeps close from running on a freed object.
    const QPointer<ActionSheet> self(this);
    if (ActionSheetDelegate* delegate = m_delegate.get())
        delegate->actionSheet(this, index);
    if (self)
        close(true);
}

// The index is ignored and the delegate is not called; m_closing also takes the sheet out of
// current() at once.
void ActionSheet::dismissWithClickedButtonIndex(int, bool animated)
{
    m_closing = true;
    close(animated);
}

void ActionSheet::close(bool animated)
{
    m_closing = true;
    QWidget* layer = parentWidget();
    // A sheet that was never shown has no backdrop, so it is simply freed.
    if (!layer) {
        deleteLater();
        return;
    }
    // The backdrop goes with the sheet; both are freed once control is back in the event loop, as this
    // may run from the click of one of the sheet's own buttons.
    const QPointer<QWidget> backdrop(layer);
    auto free = [backdrop] {
        if (backdrop) {
            backdrop->hide();
            backdrop->deleteLater();
        }
    };
    // With no animation, or with the backdrop hidden, both go at once; deleting the backdrop later
    // also deletes the sheet, its child.
    if (!animated || !layer->isVisible()) {
        free();
        return;
    }
    // The sheet slides from its current y down to the backdrop's bottom edge, and free is handed
    // over as the step to run when the animation finishes.
    slide(y(), layer->height(), free);
}

ActionSheet* ActionSheet::current()
{
    Window* window = Window::keyWindow();
    if (!window)
        return nullptr;
    ActionSheet* newest = nullptr;
    // Layers and sheets are visited in child order, so the last sheet that is not closing, on a
    // visible layer, is the one returned.
    for (QWidget* layer : window->findChildren<QWidget*>(kLayerName, Qt::FindDirectChildrenOnly)) {
        for (auto* sheet : layer->findChildren<ActionSheet*>(Qt::FindDirectChildrenOnly)) {
            if (!sheet->m_closing && layer->isVisible())
                newest = sheet;
        }
    }
    return newest;
}
