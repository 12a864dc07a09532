/*
 * Shows a data source's rows as cell widgets in its viewport, one per row overlapping the visible
 * band. reloadData asks the data source and delegate for counts, heights, titles and section
 * views, keeps the heights and builds TableGeometry from them. layoutRows then retires cells of
 * rows that left into per-identifier pools, and realises rows that came in through the data
 * source, which can take pooled cells back with dequeueReusableCell. Cells retired during a reload
 * or layout pass are parked off-screen and hidden only when the outermost pass ends, unless a row
 * took them again. Selection, edit mode and separators are pushed onto visible cells and onto each
 * cell as it is realised.
 */
#include "TableView.h"

#include "SystemFont.h"
#include "TableViewCell.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

#include <QApplication>
#include <QDebug>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kGroupedGap = 18;
constexpr int kGroupedTitledHeader = 28;
constexpr int kPlainTitledHeader = 22;
constexpr int kTitleFontSize = 14;
constexpr int kTitleMargin = 6;
const QColor kGroupedBackground(239, 239, 244);
const QColor kTitleGrey(109, 109, 114);
const QColor kSeparatorGrey(200, 199, 204);

// Each shown cell is named by its row, {1, 3} giving row1_3; retire clears the name, and
// hidePooledCells reads an empty name as a cell no row has taken again.
QString rowName(const IndexPath& path)
{
    return QStringLiteral("row%1_%2").arg(path.section).arg(path.row);
}

// The scroll indicator: a thin rounded bar over the rows, taking no width from them.
class ScrollIndicator final : public QWidget
{
public:
    explicit ScrollIndicator(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("scrollIndicator"));
        // Taps pass through the bar to the rows beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 90));
        // A radius of half the width rounds both ends fully.
        painter.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
    }
};

} // namespace

TableView::TableView(Style style, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_style(style)
    , m_separatorColor(kSeparatorGrey)
    , m_backgroundColor(style == Style::Grouped ? kGroupedBackground : QColor(Qt::white))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Like the phone's tables: a tap on a row does not take the keyboard away from a field.
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setSingleStep(WheelLinePixels);
    // Scroll areas paint their viewport in the Base role, which turns children's text to the Text
    // role; rows expect plain widget colours (WindowText).
    viewport()->setBackgroundRole(QPalette::Window);
    m_indicator = new ScrollIndicator(viewport());
    setBackgroundColor(m_backgroundColor);
    DragHandOver::install();
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource.reset(dataSource);
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate.reset(delegate);
}

void TableView::setRowHeight(int height)
{
    m_rowHeight = qMax(0, height);
}

void TableView::setSectionHeaderHeight(int height)
{
    m_sectionHeaderHeight = qMax(0, height);
}

void TableView::setSectionFooterHeight(int height)
{
    m_sectionFooterHeight = qMax(0, height);
}

void TableView::adoptView(QWidget* view)
{
    if (view->parentWidget() != viewport())
        view->setParent(viewport());
    view->show();
}

void TableView::dropView(QWidget* view)
{
    if (!view)
        return;
    view->hide();
    // Hidden at once, deleted on a later event-loop pass.
    view->deleteLater();
}

void TableView::setTableHeaderView(QWidget* view)
{
    // Setting the same view again does not drop it; the geometry is rebuilt either way, since the
    // view's height sets the table header's.
    if (view != m_tableHeaderView) {
        dropView(m_tableHeaderView);
        m_tableHeaderView = view;
    }
    if (view)
        adoptView(view);
    rebuildGeometry();
}

void TableView::setTableFooterView(QWidget* view)
{
    if (view != m_tableFooterView) {
        dropView(m_tableFooterView);
        m_tableFooterView = view;
    }
    if (view)
        adoptView(view);
    rebuildGeometry();
}

void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    // placeCell sets the separator, so placing each visible cell again reapplies style and colour;
    // cells realised later get them from placeCell too.
    for (const auto& [path, cell] : m_visible) {
        if (cell)
            placeCell(path, cell);
    }
}

void TableView::setSeparatorColor(const QColor& color)
{
    m_separatorColor = color;
    // Reuses setSeparatorStyle to push the new colour onto visible cells.
    setSeparatorStyle(m_separatorStyle);
}

void TableView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // A fully transparent colour leaves the viewport unfilled, so whatever lies behind it shows.
    const bool opaque = color.alpha() > 0;
    viewport()->setAutoFillBackground(opaque);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    viewport()->setPalette(palette);
    viewport()->update();
}

// Geometry -----------------------------------------------------------------------------------------

int TableView::viewportWidth() const
{
    // The viewport fills the contents rectangle (no frame, no bars); it may not have been laid out
    // yet while the table is hidden.
    return contentsRect().width();
}

int TableView::viewportHeight() const
{
    return contentsRect().height();
}

int TableView::defaultHeaderHeight(const QString& title) const
{
    // Precedence: a set section header height, even 0, then a titled default, then the grouped gap
    // of 18, or nothing for plain tables.
    if (m_sectionHeaderHeight)
        return *m_sectionHeaderHeight;
    if (!title.isEmpty())
        return m_style == Style::Grouped ? kGroupedTitledHeader : kPlainTitledHeader;
    return m_style == Style::Grouped ? kGroupedGap : 0;
}

int TableView::defaultFooterHeight(const QString& title) const
{
    if (m_sectionFooterHeight)
        return *m_sectionFooterHeight;
    if (title.isEmpty())
        return 0;
    // A footer title may be a long note: it wraps and the footer grows to hold it.
    const QFontMetrics metrics(SystemFont::ofSize(kTitleFontSize));
    const int textWidth = qMax(1, viewportWidth() - 2 * TableViewCell::Margin);
    // The 10000-high box only lets the text wrap freely; in a grouped table a 17-high text gives
    // max(28, 17 + 12) = 29.
    const int textHeight = metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, title).height();
    return qMax(m_style == Style::Grouped ? kGroupedTitledHeader : kPlainTitledHeader, textHeight + 2 * kTitleMargin);
}

void TableView::reloadData()
{
    const QPointer<TableView> self(this);
    // Cells that rows take again right away stay shown.
    const bool outermost = !m_hidingLater;
    m_hidingLater = true;
    auto hideLeftovers = qScopeGuard([this, self, outermost] {
        if (self && outermost) {
            m_hidingLater = false;
            hidePooledCells();
        }
    });
    endEditing(viewport());
    // Walks a copy, so code run while cells lose focus can change m_visible without breaking the
    // loop.
    for (const auto& [path, cell] : std::map(m_visible))
        retire(cell);
    m_visible.clear();
    m_selected.reset();
    m_pressedRow.reset();

    TableViewDataSource* dataSource = m_dataSource.get();
    TableViewDelegate* delegate = m_delegate.get();
    // Negative counts from the data source count as no sections or rows.
    const int sectionCount = dataSource ? qMax(0, dataSource->numberOfSections(this)) : 0;
    std::vector<TableGeometry::Section> heights(static_cast<size_t>(sectionCount));
    std::vector<SectionInfo> sections(static_cast<size_t>(sectionCount));
    for (int s = 0; s < sectionCount; ++s) {
        TableGeometry::Section& section = heights[size_t(s)];
        SectionInfo& info = sections[size_t(s)];
        const int rows = qMax(0, dataSource->numberOfRowsInSection(this, s));
        section.rowHeights.resize(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            const std::optional<int> height
                = delegate ? delegate->heightForRowAtIndexPath(this, { s, r }) : std::nullopt;
            // A row height the delegate does not give falls back to m_rowHeight.
            section.rowHeights[size_t(r)] = height.value_or(m_rowHeight);
        }
        info.headerTitle = dataSource->titleForHeaderInSection(this, s);
        info.footerTitle = dataSource->titleForFooterInSection(this, s);
        const std::optional<int> header = delegate ? delegate->heightForHeaderInSection(this, s) : std::nullopt;
        const std::optional<int> footer = delegate ? delegate->heightForFooterInSection(this, s) : std::nullopt;
        section.headerHeight = header.value_or(defaultHeaderHeight(info.headerTitle));
        section.footerHeight = footer.value_or(defaultFooterHeight(info.footerTitle));
        if (delegate) {
            info.headerView = delegate->viewForHeaderInSection(this, s);
            info.footerView = delegate->viewForFooterInSection(this, s);
        }
        // A data source or delegate call may have destroyed the table; stop before touching its
        // members.
        if (!self)
            return;
    }

    // Section views of the last load that this one does not give again go.
    QList<QWidget*> kept;
    // A view handed out again is kept, even by another section; the new ones are adopted, which
    // reparents them only if needed.
    for (const SectionInfo& info : sections)
        kept << info.headerView << info.footerView;
    for (const SectionInfo& info : m_sections) {
        for (QWidget* view : { info.headerView.data(), info.footerView.data() }) {
            if (view && !kept.contains(view))
                dropView(view);
        }
    }
    for (const SectionInfo& info : sections) {
        for (QWidget* view : { info.headerView.data(), info.footerView.data() }) {
            if (view)
                adoptView(view);
        }
    }
    // The heights are kept so header view changes and row reloads can rebuild without asking the
    // data source again.
    m_sectionHeights = std::move(heights);
    m_sections = std::move(sections);
    rebuildGeometry();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& paths)
{
    TableViewDelegate* delegate = m_delegate.get();
    for (const IndexPath& path : paths) {
        // Paths outside the current geometry are skipped. The reloaded row loses its selection and
        // its cell, and layoutRows realises it again because it is no longer in m_visible.
        if (!m_geometry.contains(path))
            continue;
        if (m_selected == path)
            m_selected.reset();
        const auto it = m_visible.find(path);
        if (it != m_visible.end()) {
            TableViewCell* cell = it->second;
            m_visible.erase(it);
            if (cell)
                retire(cell);
        }
        const std::optional<int> height = delegate ? delegate->heightForRowAtIndexPath(this, path) : std::nullopt;
        // Both the stored heights and the live geometry change, so a later rebuildGeometry keeps
        // the new height.
        m_sectionHeights[size_t(path.section)].rowHeights[size_t(path.row)] = height.value_or(m_rowHeight);
        m_geometry.setRowHeight(path, height.value_or(m_rowHeight));
    }
    updateScrollRange();
    layoutRows();
    viewport()->update();
}

void TableView::rebuildGeometry()
{
    auto heightOf = [](QWidget* view) {
        // A view nobody sized is as good as empty, like a view made without a frame.
        return (view && view->testAttribute(Qt::WA_Resized)) ? view->height() : 0;
    };
    m_geometry.build(heightOf(m_tableHeaderView), m_sectionHeights, heightOf(m_tableFooterView));
    keepOffsetInContent();
    layoutRows();
    viewport()->update();
}

QSize TableView::contentSize() const
{
    return QSize(viewportWidth(), m_geometry.contentHeight());
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& path) const
{
    const auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second.data();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    if (!cell)
        return std::nullopt;
    for (const auto& [path, visible] : m_visible) {
        if (visible == cell)
            return path;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPoint& point) const
{
    // The point's x must fall within the viewport width; y is passed to rowAt unchanged, as a
    // content height.
    if (point.x() < 0 || point.x() >= viewportWidth())
        return std::nullopt;
    return m_geometry.rowAt(point.y());
}

QRect TableView::rectForRowAtIndexPath(const IndexPath& path) const
{
    return m_geometry.rowRect(path, viewportWidth());
}

QRect TableView::rectForHeaderInSection(int section) const
{
    return m_geometry.headerRect(section, viewportWidth());
}

QRect TableView::rectForFooterInSection(int section) const
{
    return m_geometry.footerRect(section, viewportWidth());
}

// Cells --------------------------------------------------------------------------------------------

int TableView::poolCapacity() const
{
    // A 480-high viewport whose smallest row is 44 gives 480 / 44 + 2 = 12 cells per identifier.
    return viewportHeight() / m_geometry.smallestRowHeight(m_rowHeight) + 2;
}

TableViewCell* TableView::dequeueReusableCell(const QString& reuseIdentifier)
{
    auto it = m_pool.find(reuseIdentifier);
    if (it == m_pool.end())
        return nullptr;
    // Null entries are cells deleted while pooled and are skipped; the most recently pooled cell
    // is reset with prepareForReuse and handed out.
    while (!it->isEmpty()) {
        TableViewCell* cell = it->takeLast();
        if (!cell)
            continue;
        cell->prepareForReuse();
        return cell;
    }
    return nullptr;
}

void TableView::endEditing(QWidget* within)
{
    QWidget* focus = QApplication::focusWidget();
    // Focus is cleared only when it lies in `within` or below it.
    if (focus && (focus == within || within->isAncestorOf(focus)))
        focus->clearFocus();
}

void TableView::retire(TableViewCell* cell)
{
    if (!cell)
        return;
    endEditing(cell);
    cell->setHighlighted(false);
    cell->setObjectName(QString());
    // While tracking, the touched cell is only hidden and marked parked, never pooled or deleted;
    // realise clears the mark if a row takes it back.
    if (m_tracking && cell == m_touchedCell) {
        cell->hide();
        m_touchedCellParked = true;
        return;
    }
    const QString id = cell->reuseIdentifier();
    if (!id.isEmpty()) {
        QList<QPointer<TableViewCell>>& pool = m_pool[id];
        // Dead entries go before counting, so deleted cells use no capacity; a cell without an
        // identifier, or one beyond capacity, is deleted.
        pool.removeIf([](const QPointer<TableViewCell>& pooled) { return pooled.isNull(); });
        if (pool.size() < poolCapacity()) {
            pool.append(cell);
            if (m_hidingLater && cell->isVisible()) {
                // Hidden once the pass is over, unless a row takes it again meanwhile: showing and
                // hiding a cell costs more than all else a scroll does.
                cell->move(0, -cell->height() - viewportHeight());
                // Queued in m_toHide after being moved its own height plus a viewport above the
                // top, out of sight while still shown.
                m_toHide.append(cell);
            } else {
                cell->hide();
            }
            return;
        }
    }
    cell->hide();
    // Later, not now: the cell may be the one whose signal led here.
    cell->deleteLater();
}

void TableView::hidePooledCells()
{
    for (const QPointer<TableViewCell>& cell : std::as_const(m_toHide)) {
        // Hides only cells still unnamed and in no row, that is, not realised again since they
        // were queued.
        if (cell && cell->objectName().isEmpty() && !indexPathForCell(cell))
            cell->hide();
    }
    m_toHide.clear();
}

void TableView::realise(const IndexPath& path)
{
    TableViewDataSource* dataSource = m_dataSource.get();
    TableViewCell* cell = dataSource ? dataSource->cellForRowAtIndexPath(this, path) : nullptr;
    if (!cell) {
        qWarning() << "TableView: no cell for row" << path.section << path.row;
        // A plain TableViewCell is used so the row still gets a widget.
        cell = new TableViewCell;
    }
    // A data source may hand back a cell it got earlier: it leaves its pool or its old row.
    const auto pool = m_pool.find(cell->reuseIdentifier());
    // Taking the cell out first keeps it from being handed out twice or shown in two rows.
    if (pool != m_pool.end())
        pool->removeAll(cell);
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it->second == cell) {
            m_visible.erase(it);
            break;
        }
    }
    if (cell->parentWidget() != viewport())
        cell->setParent(viewport());
    if (cell == m_touchedCell)
        m_touchedCellParked = false;
    cell->setObjectName(rowName(path));
    // Edit mode and the table's selection are set on the cell before it is placed and shown.
    if (cell->isEditing() != m_editing)
        cell->setEditing(m_editing);
    if (m_selected == path && !cell->isSelected())
        cell->setSelected(true, false);
    m_visible[path] = cell;
    // The data source has just set the cell up: lay it out once, by its resize or here.
    cell->m_laidOut = false;
    placeCell(path, cell);
    if (cell->isHidden())
        cell->show();
    if (!cell->m_laidOut)
        cell->layoutSubviews();
    // Text set on a shown cell asked for a layout that has just been done.
    QCoreApplication::removePostedEvents(cell->contentView(), QEvent::LayoutRequest);
}

void TableView::placeCell(const IndexPath& path, TableViewCell* cell)
{
    // The last row of each section gets no separator.
    const bool lastInSection = path.row == m_geometry.numberOfRows(path.section) - 1;
    cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine && !lastInSection, m_separatorColor,
                       SeparatorInset);
    // Content coordinates become viewport ones: a row at 200 with offset 150 lands at 50.
    cell->setGeometry(m_geometry.rowRect(path, viewportWidth()).translated(0, -contentOffset().y()));
}

void TableView::layoutRows()
{
    // m_inLayout makes a nested call only ask for another round, instead of laying out inside a
    // layout.
    if (m_inLayout) {
        // A data source or cell moved the table while it was being laid out: go round once more.
        m_layoutAgain = true;
        return;
    }
    const QPointer<TableView> self(this);
    m_inLayout = true;
    const bool outermost = !m_hidingLater;
    m_hidingLater = true;
    do {
        m_layoutAgain = false;
        const int top = contentOffset().y();
        const QList<IndexPath> rows = m_geometry.rowsIn(top, top + viewportHeight());
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            // binary_search relies on rowsIn listing rows in the order IndexPath compares by. Rows
            // gone from the band, or whose cell was deleted, lose their entry.
            if (!it->second || !std::binary_search(rows.begin(), rows.end(), it->first)) {
                TableViewCell* cell = it->second;
                it = m_visible.erase(it);
                retire(cell);
            } else {
                ++it;
            }
        }
        for (const IndexPath& path : rows) {
            if (m_visible.count(path))
                continue;
            // realise calls the data source, which may delete the table or move it; a move sets
            // m_layoutAgain and the loop starts over with the new band.
            realise(path);
            if (!self)
                return;
            if (m_layoutAgain)
                break;
        }
        if (m_layoutAgain)
            continue;
        // Cells are placed only once the set is settled, so each gets the final offset.
        for (const auto& [path, cell] : m_visible)
            placeCell(path, cell);
        placeViews();
    } while (m_layoutAgain);
    m_inLayout = false;
    // Only the outermost pass hides queued cells, as in reloadData.
    if (outermost) {
        m_hidingLater = false;
        hidePooledCells();
    }
}

void TableView::placeViews()
{
    const int width = viewportWidth();
    const int top = contentOffset().y();
    // The table header sits at content height 0 and the footer spans from tableFooterTop to the
    // content's end.
    if (m_tableHeaderView)
        m_tableHeaderView->setGeometry(0, -top, width, m_geometry.tableHeaderHeight());
    if (m_tableFooterView)
        m_tableFooterView->setGeometry(0, m_geometry.tableFooterTop() - top, width,
                                       m_geometry.contentHeight() - m_geometry.tableFooterTop());
    // Section header and footer views follow their rects like cells, shifted by the offset.
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const SectionInfo& info = m_sections[size_t(s)];
        if (info.headerView)
            info.headerView->setGeometry(m_geometry.headerRect(s, width).translated(0, -top));
        if (info.footerView)
            info.footerView->setGeometry(m_geometry.footerRect(s, width).translated(0, -top));
    }
    placeIndicator();
}

// Selection and edit mode --------------------------------------------------------------------------

void TableView::setAllowsSelection(bool allows)
{
    m_allowsSelection = allows;
    // Turning selection off mid-press also clears the pressed row's highlight.
    if (!allows && m_pressedRow) {
        if (TableViewCell* cell = cellForRowAtIndexPath(*m_pressedRow))
            cell->setHighlighted(false);
        m_pressedRow.reset();
    }
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated)
{
    if (m_selected == path)
        m_selected.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(path); cell && cell->isSelected())
        cell->setSelected(false, animated);
}

void TableView::selectRowFromTap(const IndexPath& path)
{
    const QPointer<TableView> self(this);
    std::optional<IndexPath> previous;
    // Order: the old cell is deselected, the new one selected, then the delegate hears of the
    // deselection and then the selection. Each step may run code that destroys the table, hence
    // the checks.
    if (m_selected && *m_selected != path) {
        previous = m_selected;
        if (TableViewCell* cell = cellForRowAtIndexPath(*previous))
            cell->setSelected(false, false);
        if (!self)
            return;
    }
    m_selected = path;
    if (TableViewCell* cell = cellForRowAtIndexPath(path))
        cell->setSelected(true, false);
    if (!self)
        return;
    if (previous) {
        if (TableViewDelegate* delegate = m_delegate.get())
            delegate->didDeselectRowAtIndexPath(this, *previous);
        if (!self)
            return;
    }
    if (TableViewDelegate* delegate = m_delegate.get())
        delegate->didSelectRowAtIndexPath(this, path);
}

void TableView::setEditing(bool editing)
{
    // Cells realised later take the mode from m_editing in realise.
    m_editing = editing;
    for (const auto& [path, cell] : m_visible) {
        if (cell)
            cell->setEditing(editing);
    }
}
// Events -------------------------------------------------------------------------------------------

void TableView::resizeEvent(QResizeEvent*)
{
    // A new size changes which rows overlap the viewport, so layout runs again after
    // keepOffsetInContent.
    keepOffsetInContent();
    layoutRows();
}

void TableView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int top = contentOffset().y();
    const int width = viewportWidth();
    // The exposed rect is moved into content coordinates to test it against header and footer
    // rects.
    const QRect exposed = event->rect().translated(0, top);
    painter.setPen(kTitleGrey);
    painter.setFont(SystemFont::ofSize(kTitleFontSize));
    const int inset = TableViewCell::Margin;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const SectionInfo& info = m_sections[size_t(s)];
        // Titles are painted only for sections without their own view. Header text is
        // bottom-aligned kTitleMargin above the header's bottom; footer text wraps and starts
        // kTitleMargin below the footer's top.
        if (!info.headerTitle.isEmpty() && !info.headerView) {
            const QRect header = m_geometry.headerRect(s, width);
            if (header.intersects(exposed))
                painter.drawText(header.adjusted(inset, 0, -inset, -kTitleMargin).translated(0, -top),
                                 int(Qt::AlignLeft | Qt::AlignBottom), info.headerTitle);
        }
        if (!info.footerTitle.isEmpty() && !info.footerView) {
            const QRect footer = m_geometry.footerRect(s, width);
            if (footer.intersects(exposed))
                painter.drawText(footer.adjusted(inset, kTitleMargin, -inset, 0).translated(0, -top),
                                 int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), info.footerTitle);
        }
    }
}
