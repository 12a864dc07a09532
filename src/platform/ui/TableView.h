#pragma once

#include "DragHandOver.h"
#include "Fling.h"
#include "IndexPath.h"
#include "TableGeometry.h"
#include "platform/WeakDelegate.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>

#include <map>
#include <optional>
#include <vector>

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// The platform's table: sections of rows in one vertical list, scrolled by dragging or the wheel.
//
// Only rows in the viewport hold cells. A reload asks the data source for counts and the delegate for
// every row's height, but asks for cells only as rows come into view; a cell that leaves the view goes
// to the pool of its reuse identifier (a screenful per identifier at most) or is deleted, and
// dequeueReusableCell() hands pooled cells out again. Cells are deleted later, never inside one of
// their own signals. A realised cell is named "row<section>_<row>".
//
// A drag moves the content with the finger (past either end at the finger's pace when the table
// bounces); let go faster than FlingAxis::MinimumVelocity, the content flings on, slowing as the
// phone's does, and springs back should it run past an end. A touch stops a fling (or any scroll)
// where it is, and that touch is no tap on a row or on a control in it. A drag begun on a row, or on a
// field, switch or button in it, moves the table once it is mainly vertical, cancelling the control's
// press; a mainly horizontal one goes to a scroll view around the table that moves that way (see
// DragHandOver).
//
// The content offset is the value of the vertical scroll bar, which stays hidden (no bar takes any
// width); ViewFrame::screenY therefore gives a row's laid-out position. Offsets set in code are kept
// even past the content (forms lift a field above the keyboard) until the next drag or wheel turn; an
// offset the user scrolled to stays inside the content when a reload or resize shrinks it.
// Rectangles and points are in content coordinates: a row's rectangle minus contentOffset() is where
// it shows in the viewport.
class TableView final : public QAbstractScrollArea, public DragHandOver::Scroller
{
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class SeparatorStyle { None, SingleLine };
    enum class ScrollPosition { None, Top, Middle, Bottom };

    static constexpr int DefaultRowHeight = 44;
    static constexpr int SeparatorInset = 15;
    static constexpr int ScrollAnimationMs = 300;

    explicit TableView(Style style = Style::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    Style style() const { return m_style; }

    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const { return m_delegate.get(); }

    // The table's values, used where the delegate gives none. Section headers default to 18 in the
    // grouped style and 0 in the plain one, 28 and 22 when the section has a title; footers to 0, or
    // to their title's height.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    void setSectionHeaderHeight(int height);
    void setSectionFooterHeight(int height);

    // Owned; the previous one is deleted. Its height counts (a view never resized counts as 0 high);
    // setting the same view again after changing its height lays the table out again.
    void setTableHeaderView(QWidget* view);
    QWidget* tableHeaderView() const { return m_tableHeaderView; }
    void setTableFooterView(QWidget* view);
    QWidget* tableFooterView() const { return m_tableFooterView; }

    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorColor(const QColor& color);
    QColor separatorColor() const { return m_separatorColor; }
    // Behind the rows; a transparent colour shows what lies under the table.
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }

    void reloadData();
    // Asks the heights of these rows again and the cells of those in view.
    void reloadRowsAtIndexPaths(const QList<IndexPath>& paths);
    TableViewCell* dequeueReusableCell(const QString& reuseIdentifier);

    int numberOfSections() const { return m_geometry.numberOfSections(); }
    int numberOfRowsInSection(int section) const { return m_geometry.numberOfRows(section); }
    // Null when the row is not in view.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& path) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPoint& point) const;
    QRect rectForRowAtIndexPath(const IndexPath& path) const;
    QRect rectForHeaderInSection(int section) const;
    QRect rectForFooterInSection(int section) const;

    void setAllowsSelection(bool allows);
    bool allowsSelection() const { return m_allowsSelection; }
    // Animated, the row's selection colour fades out over 0.25 s.
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }

    // Edit mode reaches the cells in view and every cell realised later.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    void setBounces(bool bounces) { m_bounces = bounces; }
    bool bounces() const { return m_bounces; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return m_showsIndicator; }

    QPoint contentOffset() const;
    // Animated over 0.3 s. Not clamped.
    void setContentOffset(const QPoint& offset, bool animated);
    QSize contentSize() const;
    // Clamped to the content; None scrolls only as far as needed to show the whole row.
    void scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated);
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Room kept above the content, which dragging and springing back respect (the refresh header
    // while it refreshes).
    void setContentInsetTop(int inset);
    int contentInsetTop() const { return m_contentInsetTop; }

Q_SIGNALS:
    void contentOffsetChanged(QPoint offset);
    // The finger has left a drag; the table settles right after this.
    void draggingReleased();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class PullToRefresh;

    // One wheel line, in points.
    static constexpr int WheelLinePixels = 20;

    struct SectionInfo
    {
        QString headerTitle;
        QString footerTitle;
        QPointer<QWidget> headerView;
        QPointer<QWidget> footerView;
    };

    int viewportWidth() const;
    int viewportHeight() const;
    int minOffset() const;
    int maxOffset() const;
    int clampedOffset(int y) const;
    // Moves the offset without clamping; the hidden bar's range widens to hold it.
    void applyOffset(int y);
    void updateScrollRange();
    // After the content or the view changed size: an offset the user scrolled to stays in the content;
    // one set in code is kept.
    void keepOffsetInContent();
    void animateOffset(int to, int durationMs, std::function<void()> done = {});
    void stopOffsetAnimation();
    // Springs back, flings on with the finger's speed (points per ms, the offset's way), or stays.
    void settleAfterDrag(qreal velocity);
    // False when the content has nowhere to go.
    bool fling(qreal velocity);
    void finishDecelerating();
    // Moves the offset over ms; a spring back under way still ends as one (the refresh header).
    void moveOffsetTo(int y, int ms);

    int defaultHeaderHeight(const QString& title) const;
    int defaultFooterHeight(const QString& title) const;
    void rebuildGeometry();
    void layoutRows();
    void realise(const IndexPath& path);
    void retire(TableViewCell* cell);
    void hidePooledCells();
    void placeCell(const IndexPath& path, TableViewCell* cell);
    void placeViews();
    void endEditing(QWidget* within);
    int poolCapacity() const;
    void selectRowFromTap(const IndexPath& path);
    void dropPressedRow();
    void endTouch();

    // The finger, as DragHandOver hands it over.
    QWidget* scrollerWidget() override { return this; }
    bool canDragAlong(Qt::Orientation axis) const override;
    bool touchBegan(const QPointF& global) override;
    void dragBegan(const QPointF& global) override;
    void dragMoved(const QPointF& global) override;
    void dragEnded(const QPointF& global) override;
    void touchEnded(bool taken) override;
    void adoptView(QWidget* view);
    void dropView(QWidget* view);

    void touchIndicator();
    void scheduleIndicatorCheck(int ms);
    void placeIndicator();

    Style m_style;
    WeakDelegate<TableViewDataSource> m_dataSource;
    WeakDelegate<TableViewDelegate> m_delegate;

    int m_rowHeight = DefaultRowHeight;
    std::optional<int> m_sectionHeaderHeight;
    std::optional<int> m_sectionFooterHeight;
    QPointer<QWidget> m_tableHeaderView;
    QPointer<QWidget> m_tableFooterView;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor;
    QColor m_backgroundColor;

    std::vector<TableGeometry::Section> m_sectionHeights;
    std::vector<SectionInfo> m_sections;
    TableGeometry m_geometry;

    std::map<IndexPath, QPointer<TableViewCell>> m_visible;
    QHash<QString, QList<QPointer<TableViewCell>>> m_pool;
    bool m_inLayout = false;
    bool m_layoutAgain = false;
    // Within a reload or layout pass, pooled cells wait out of sight and are hidden at its end.
    bool m_hidingLater = false;
    QList<QPointer<TableViewCell>> m_toHide;

    std::optional<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_editing = false;

    bool m_bounces = true;
    bool m_scrollEnabled = true;
    bool m_showsIndicator = true;
    int m_contentInsetTop = 0;
    bool m_decelerating = false;
    bool m_offsetFromCode = false;

    // The finger: down since a press, dragging once the drag is the table's.
    bool m_tracking = false;
    bool m_dragging = false;
    // The touch stopped the table on its way after a drag (caught), or any scroll.
    bool m_caught = false;
    bool m_stoppedScroll = false;
    DragVelocity m_velocity;
    QPointF m_pressGlobal;
    int m_pressOffset = 0;
    std::optional<IndexPath> m_pressedRow;
    // The cell the finger went down on gets the rest of the touch from Qt; should it leave the view
    // meanwhile, it is kept (hidden) until the touch ends, so the touch still reaches the table.
    QPointer<TableViewCell> m_touchedCell;
    bool m_touchedCellParked = false;

    QWidget* m_indicator = nullptr;
    qint64 m_indicatorHideAt = 0;
    bool m_indicatorHidePending = false;
};
