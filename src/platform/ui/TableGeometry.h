#pragma once

#include "IndexPath.h"

#include <QList>
#include <QRect>

#include <optional>
#include <vector>

// Where everything of a table lies in its content, top to bottom: the table header, then per
// section its header, rows and footer, then the table footer. Pure arithmetic, rebuilt on reload.
class TableGeometry final
{
public:
    struct Section
    {
        int headerHeight = 0;
        std::vector<int> rowHeights;
        int footerHeight = 0;
    };

    void build(int tableHeaderHeight, const std::vector<Section>& sections, int tableFooterHeight);
    // Only the heights of rows of existing sections change; later rows move.
    void setRowHeight(const IndexPath& path, int height);

    int contentHeight() const { return m_contentHeight; }
    int tableHeaderHeight() const { return m_tableHeaderHeight; }
    // Top of the table footer.
    int tableFooterTop() const;
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRows(int section) const;
    bool contains(const IndexPath& path) const;

    // Rectangles in content coordinates, as wide as `width`; empty for what does not exist.
    QRect rowRect(const IndexPath& path, int width) const;
    QRect headerRect(int section, int width) const;
    QRect footerRect(int section, int width) const;

    // The row under content height y, if any.
    std::optional<IndexPath> rowAt(int y) const;
    // Rows with some height that overlap [top, bottom), in order.
    QList<IndexPath> rowsIn(int top, int bottom) const;
    // The smallest row height above 0 (the fallback when there are none).
    int smallestRowHeight(int fallback) const;

private:
    struct Placed
    {
        int top = 0;
        int headerHeight = 0;
        // Row tops relative to the content, one more than the rows: the last is where the footer starts.
        std::vector<int> rowTops;
        int footerHeight = 0;
        int bottom() const { return rowTops.back() + footerHeight; }
    };

    int m_tableHeaderHeight = 0;
    int m_tableFooterHeight = 0;
    int m_contentHeight = 0;
    std::vector<Placed> m_sections;
    // Worked out when first asked after a change: pools ask for it on every row that leaves.
    mutable std::optional<int> m_smallestRowHeight;
};
