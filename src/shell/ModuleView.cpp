/*
 * Builds a grid of eight tappable cells, each a button holding an icon and a centered title, and
 * keeps it filled and laid out. Each cell's children are found again by tag (index, 100 + index,
 * 200 + index), not by stored pointers. loadingFunction stores the list and fills cells by
 * position. layoutSubviews runs at construction, on every resize and after each load. A tap maps
 * the cell's tag back into the stored list and reports that module's tag to the delegate.
 */
#include "ModuleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

// The bottom band scales with the real screen's height against this, and the icon top with its
// width against the reference width.
constexpr qreal kRefWidth = 320;
constexpr qreal kRefHeight = 568;
// The band left empty under the two rows, and the icons' top, on the 320 × 568 reference screen.
constexpr qreal kBottomBand = 100;
constexpr qreal kIconTop = 25;

} // namespace

ModuleView::ModuleView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    // Geometry must be set before the first layout, because cell sizes come from width() and
    // height().
    setGeometry(frame);
    addAllViews();
    layoutSubviews();
}

void ModuleView::addAllViews()
{
    for (int i = 0; i < CellCount; ++i) {
        auto* cell = new Button(this);
        cell->setObjectName(QStringLiteral("module%1").arg(i));
        // The button's tag is its index; itemImageAndLabelFrame and onClickEvent read it back to
        // find its children and its module.
        ViewTag::setTag(cell, i);
        connect(cell, &Button::clicked, this, [this, cell] { onClickEvent(cell); });

        auto* icon = new ImageView(cell);
        // Cell 3's icon is tagged 103 and its title 203, so lookups inside one cell never collide.
        ViewTag::setTag(icon, ImageTagBase + i);

        auto* title = new QLabel(cell);
        ViewTag::setTag(title, LabelTagBase + i);
        title->setTextFormat(Qt::PlainText);
        title->setFont(SystemFont::ofSize(TitleFontSize));
        title->setAlignment(Qt::AlignCenter);
        // Presses go to the cell's button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cells.append(cell);
    }
}

Button* ModuleView::cell(int index) const
{
    // Returns nullptr for an index outside 0 to 7.
    return m_cells.value(index);
}

void ModuleView::loadingFunction(const QList<FunctionModel>& list)
{
    m_functionArray = list;
    for (int i = 0; i < CellCount; ++i) {
        Button* cell = m_cells.at(i);
        auto* icon = static_cast<ImageView*>(ViewTag::viewWithTag(cell, ImageTagBase + i));
        auto* title = static_cast<QLabel*>(ViewTag::viewWithTag(cell, LabelTagBase + i));
        // A list shorter than eight gives the remaining cells a default-constructed entry,
        // clearing their icon and title.
        const FunctionModel entry = list.value(i);
        icon->setImageNamed(entry.icon);
        title->setText(entry.title);
    }
    // New images change the icons' sizes, so every cell is placed again.
    layoutSubviews();
}

void ModuleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void ModuleView::layoutSubviews()
{
    const QSize screen = Window::screenSize();
    // Truncated: a 322-wide view gives 80 per column and leaves 2 pixels unused at the right.
    m_itemW = int(width() / qreal(Columns));
    // On a 568-high screen with a 400-high view the band is 100, so each row is (400 − 100) / 2 =
    // 150.
    m_itemH = int((height() - screen.height() * kBottomBand / kRefHeight) / 2);
    for (int i = 0; i < CellCount; ++i) {
        Button* cell = m_cells.at(i);
        // Cell 5 lands at column 1, row 1, that is (m_itemW, m_itemH).
        cell->setGeometry((i % Columns) * m_itemW, (i / Columns) * m_itemH, m_itemW, m_itemH);
        itemImageAndLabelFrame(cell);
    }
}

void ModuleView::itemImageAndLabelFrame(Button* cell)
{
    const qint64 index = ViewTag::tag(cell);
    auto* icon = static_cast<ImageView*>(ViewTag::viewWithTag(cell, ImageTagBase + index));
    auto* title = static_cast<QLabel*>(ViewTag::viewWithTag(cell, LabelTagBase + index));
    // An empty cell's icon has no size.
    icon->resize(0, 0);
    icon->sizeToFit();
    const QSize iconSize = icon->size();
    // 25 on a 320-wide screen; 375 wide gives int(29.3) = 29.
    const int top = int(Window::screenSize().width() * kIconTop / kRefWidth);
    icon->move((m_itemW - iconSize.width()) / 2, top);
    // The title is inset 5 at each side and starts 10 below (m_itemH − icon height); with m_itemH
    // 150 and a 60-high icon it sits at y 100 and is 42 high.
    title->setGeometry(5, m_itemH - iconSize.height() + 10, m_itemW - 10, int((m_itemH - 10) * 0.3));
}

void ModuleView::onClickEvent(const Button* cell)
{
    // A cell without a module (before the first list) reports tag 0.
    const qint64 tag = m_functionArray.value(qsizetype(ViewTag::tag(cell))).tag;
    // With no delegate to get, the tap is dropped.
    if (ModuleViewItemClickDelegate* delegate = m_delegate.get())
        delegate->ModuleViewItemClicked(tag);
}
