/*
 * Lays out and paints one table row: labels, picture and tick box are made on first request inside
 * a content view that the accessory narrows, and layoutSubviews places them. Setters store their
 * value, call layoutSubviews and then repaint; a resize and a layout request on the content view
 * also rerun the layout. How lit the row is follows its selection and highlight, fading out when
 * animated. paintEvent draws the background, the lit overlay, the separator and the accessory
 * picture, using the same accessoryRect as the layout.
 */
#include "TableViewCell.h"

#include "Image.h"
#include "ImageView.h"
#include "SystemFont.h"
#include "ViewAnimation.h"
#include "Window.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPainter>

namespace {

// Names the fade so updateLit and prepareForReuse can stop a fade that is still running.
constexpr const char* kFadeKey = "selectionFade";
constexpr int kDeselectFadeMs = 250;
// Between the content and the accessory, and between a Value1 cell's title and detail.
constexpr int kGap = 10;
// Painted over the background with alpha equal to m_lit.
const QColor kLitColor(217, 217, 217);
const QColor kDetailGrey(142, 142, 147);

// The accessory pictures, rendered once: every row of a long list draws one.
const QPixmap& accessoryPicture(TableViewCell::AccessoryType type)
{
    // Built on the first call and kept after it, keyed by the type's value; a type with no picture
    // stores an empty pixmap, so each type is looked up once.
    static QHash<int, QPixmap> pictures;
    auto it = pictures.find(int(type));
    if (it == pictures.end()) {
        QString name;
        if (type == TableViewCell::AccessoryType::DisclosureIndicator)
            name = QStringLiteral("table_disclosure");
        else if (type == TableViewCell::AccessoryType::Checkmark)
            name = QStringLiteral("table_checkmark");
        // An empty pixmap has an empty size, so accessoryRect returns an empty rectangle and
        // nothing is placed or drawn.
        it = pictures.insert(int(type), name.isEmpty() ? QPixmap() : Image::named(name));
    }
    return *it;
}

QLabel* makeLabel(QWidget* parent, const QString& name, int fontSize, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Rows show names from routers and accounts: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(fontSize));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->show();
    return label;
}

// A label's natural width and height. One plain line is measured by its font alone, which costs far
// less than the label's own size hint (a full text layout) on every row that scrolls in.
bool isOneLine(const QLabel* label)
{
    return !label->wordWrap() && !label->text().contains(QLatin1Char('\n'));
}

int naturalWidth(const QLabel* label)
{
    // With an empty Value1 title the width is 0, so the detail starts at left + kGap.
    if (label->text().isEmpty())
        return 0;
    if (!isOneLine(label))
        return label->sizeHint().width();
    return label->fontMetrics().horizontalAdvance(label->text()) + 1;
}

int naturalHeight(const QLabel* label)
{
    // Empty text still counts as one line, so a Subtitle row with an empty title keeps a line's
    // height above the detail.
    return isOneLine(label) ? label->fontMetrics().height() : label->sizeHint().height();
}

} // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_reuseIdentifier(reuseIdentifier)
{
    // Labels and pictures are children of this view, so narrowing it also clips them.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // Label text changes ask the content view for a new layout.
    m_contentView->installEventFilter(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Starts at screen width by the default height, so the first layout already has a usable width
    // before the table places the cell.
    resize(Window::screenSize().width(), DefaultHeight);
}

TableViewCell::~TableViewCell() = default;

QLabel* TableViewCell::textLabel()
{
    // A row that never asks for the label has none, and layoutSubviews skips it.
    if (!m_textLabel) {
        m_textLabel = makeLabel(m_contentView, QStringLiteral("textLabel"), 17, Qt::black);
    }
    return m_textLabel;
}

QLabel* TableViewCell::detailTextLabel()
{
    if (!m_detailTextLabel) {
        // Subtitle gets a 12 pt black detail and the other styles a 17 pt grey one. A Default cell
        // can create the label too, but layoutSubviews keeps it hidden.
        if (m_style == Style::Subtitle)
            m_detailTextLabel = makeLabel(m_contentView, QStringLiteral("detailTextLabel"), 12, Qt::black);
        else
            m_detailTextLabel = makeLabel(m_contentView, QStringLiteral("detailTextLabel"), 17, kDetailGrey);
        if (m_style == Style::Value1)
            m_detailTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return m_detailTextLabel;
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView(m_contentView);
        m_imageView->setObjectName(QStringLiteral("imageView"));
        m_imageView->show();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    layoutSubviews();
    update();
}

void TableViewCell::setAccessoryView(QWidget* view)
{
    // Without this check, setting the current view again would schedule it for deletion while it
    // stayed set.
    if (view == m_accessoryView)
        return;
    if (m_accessoryView) {
        // Not deleted at once: the old view may be the one whose signal led here.
        m_accessoryView->hide();
        m_accessoryView->deleteLater();
    }
    m_accessoryView = view;
    if (view) {
        // Parented to the cell rather than the content view, so it lies outside the narrowed
        // content.
        view->setParent(this);
        view->show();
    }
    layoutSubviews();
    update();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    layoutSubviews();
    update();
}

void TableViewCell::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // An opaque row spares the table painting what lies under it.
    setAttribute(Qt::WA_OpaquePaintEvent, color.alpha() == 255);
    layoutSubviews();
    update();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected;
    updateLit(animated);
}

void TableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateLit(false);
}

void TableViewCell::updateLit(bool animated)
{
    const qreal target = (m_selected || m_highlighted) ? 1.0 : 0.0;
    // Only a fall in lit animates; lighting up is immediate. Fading from 1 to 0 over 250 ms,
    // progress 0.4 gives lit 0.6.
    if (animated && target < m_lit) {
        const qreal from = m_lit;
        ViewAnimation::animate(this, kFadeKey, { kDeselectFadeMs, 0, ViewAnimation::Curve::Linear },
                               [this, from, target](qreal progress) { setLit(from + (target - from) * progress); });
        return;
    }
    // Stops a running fade so it cannot overwrite the value set now.
    ViewAnimation::stop(this, kFadeKey);
    setLit(target);
}

void TableViewCell::setLit(qreal lit)
{
    // Adding 1 keeps qFuzzyCompare usable near zero, where a direct comparison with 0 never
    // matches; an unchanged value skips the repaint.
    if (qFuzzyCompare(lit + 1, m_lit + 1))
        return;
    m_lit = lit;
    update();
}

void TableViewCell::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // Entering edit mode creates the tick box so the layout can show it; leaving does not create
    // one.
    if (editing)
        tickView();
    layoutSubviews();
}

void TableViewCell::setTicked(bool ticked)
{
    m_ticked = ticked;
    // Also creates the tick box outside edit mode; it stays hidden until m_editing is set.
    tickView()->setImageNamed(ticked ? QStringLiteral("icon_fuxuan_orange") : QStringLiteral("icon_fuxuan_grey"));
    layoutSubviews();
}

ImageView* TableViewCell::tickView()
{
    if (!m_tickView) {
        m_tickView = new ImageView(m_ticked ? QStringLiteral("icon_fuxuan_orange") : QStringLiteral("icon_fuxuan_grey"),
                                   m_contentView);
        m_tickView->setObjectName(QStringLiteral("tickBox"));
        m_tickView->setVisible(m_editing);
    }
    return m_tickView;
}

void TableViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    // The fade is stopped before lit drops to 0, or a half-done fade would light the reused row
    // again.
    ViewAnimation::stop(this, kFadeKey);
    setLit(0);
    setEditing(false);
}

QRect TableViewCell::accessoryRect() const
{
    QSize size;
    if (m_accessoryView) {
        size = m_accessoryView->size();
        // A view never sized falls back to its size hint. On a 375-wide, 44-high row, a 20×20
        // accessory lands at x 340, y 12.
        if (size.isEmpty())
            size = m_accessoryView->sizeHint();
    } else if (m_accessoryType != AccessoryType::None) {
        size = accessoryPicture(m_accessoryType).deviceIndependentSize().toSize();
    }
    if (size.isEmpty())
        return {};
    return QRect(width() - Margin - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void TableViewCell::layoutSubviews()
{
    const int h = height();
    const QRect accessory = accessoryRect();
    if (m_accessoryView)
        m_accessoryView->setGeometry(accessory);
    // The accessory narrows the content; without one the labels keep the margin at the right.
    const int contentWidth = accessory.isEmpty() ? width() : accessory.left() - kGap;
    m_contentView->setGeometry(0, 0, qMax(0, contentWidth), h);

    int left = Margin;
    if (m_imageView && !m_imageView->imageName().isEmpty()) {
        // The picture's own size, unless the row gave the view one.
        if (!m_imageView->testAttribute(Qt::WA_Resized) || m_imageView->size() == m_imageAutoSize) {
            m_imageView->sizeToFit();
            m_imageAutoSize = m_imageView->size();
        }
        m_imageView->move(Margin, (h - m_imageView->height()) / 2);
        left = Margin + m_imageView->width() + Margin;
    }
    // An accessory already leaves kGap, so the right margin applies only without one.
    const int right = accessory.isEmpty() ? contentWidth - Margin : contentWidth;
    const int available = qMax(0, right - left);

    // A detail with empty text leaves the title the whole width, as in Default.
    const bool showsDetail = m_style != Style::Default && m_detailTextLabel && !m_detailTextLabel->text().isEmpty();
    if (m_detailTextLabel)
        m_detailTextLabel->setVisible(m_style != Style::Default);
    if (m_style == Style::Subtitle && showsDetail) {
        const int titleHeight = m_textLabel ? naturalHeight(m_textLabel) : 0;
        const int detailHeight = naturalHeight(m_detailTextLabel);
        // Centres the pair: a 44-high row with a 20-high title and a 15-high detail puts the title
        // at 4 and the detail at 24.
        const int top = (h - titleHeight - detailHeight) / 2;
        if (m_textLabel)
            m_textLabel->setGeometry(left, top, available, titleHeight);
        m_detailTextLabel->setGeometry(left, top + titleHeight, available, detailHeight);
    } else if (m_style == Style::Value1 && showsDetail) {
        // The title is capped at the available width and the detail takes the rest; a 100-wide
        // title from left 15 with right 330 leaves the detail 125 to 330.
        const int titleWidth = m_textLabel ? qMin(naturalWidth(m_textLabel), available) : 0;
        if (m_textLabel)
            m_textLabel->setGeometry(left, 0, titleWidth, h);
        const int detailLeft = m_textLabel ? left + titleWidth + kGap : left;
        m_detailTextLabel->setGeometry(detailLeft, 0, qMax(0, right - detailLeft), h);
    } else if (m_textLabel) {
        m_textLabel->setGeometry(left, 0, available, h);
    }

    if (m_tickView) {
        m_tickView->setVisible(m_editing);
        // A row that moved the tick box keeps it where it put it.
        if (m_tickPlacedAt == QPoint(-1, -1) || m_tickView->pos() == m_tickPlacedAt) {
            if (m_tickView->size().isEmpty())
                m_tickView->sizeToFit();
            m_tickView->move(Margin, (h - m_tickView->height()) / 2);
            m_tickPlacedAt = m_tickView->pos();
        }
        // Raised above the labels, which may also start at the left margin.
        m_tickView->raise();
    }
}

void TableViewCell::setSeparator(bool shown, const QColor& color, int inset)
{
    if (shown == m_separatorShown && color == m_separatorColor && inset == m_separatorInset)
        return;
    m_separatorShown = shown;
    m_separatorColor = color;
    m_separatorInset = inset;
    update();
}

void TableViewCell::resizeEvent(QResizeEvent*)
{
    m_laidOut = true;
    layoutSubviews();
}

bool TableViewCell::eventFilter(QObject* watched, QEvent* event)
{
    // Reruns the layout on a layout request to the content view, then lets the event continue.
    if (watched == m_contentView && event->type() == QEvent::LayoutRequest)
        layoutSubviews();
    return QWidget::eventFilter(watched, event);
}

void TableViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A colour with alpha 0 skips the fill.
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    // A SelectionStyle::None row never shows the overlay, whatever its lit value.
    if (m_lit > 0 && m_selectionStyle != SelectionStyle::None) {
        QColor lit = kLitColor;
        lit.setAlphaF(float(m_lit));
        painter.fillRect(rect(), lit);
    }
    if (m_separatorShown)
        painter.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1), m_separatorColor);
    // Drawn only when no accessory view stands in, at the rectangle the layout uses.
    if (!m_accessoryView && m_accessoryType != AccessoryType::None)
        painter.drawPixmap(accessoryRect().topLeft(), accessoryPicture(m_accessoryType));
}
