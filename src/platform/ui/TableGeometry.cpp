/*
 * Keeps a table's vertical layout as running offsets, so lookups need no sums. build walks the
 * sections accumulating y from below the table header. For each section it records the top, the
 * header height, and one rowTops entry per row plus a closing entry where the footer starts;
 * negative heights count as 0. setRowHeight shifts every later offset by the change instead of
 * rebuilding, and smallestRowHeight caches its scan until the next build or height change.
 */
#include "TableGeometry.h"

#include <algorithm>

void TableGeometry::build(int tableHeaderHeight, const std::vector<Section>& sections, int tableFooterHeight)
{
    m_tableHeaderHeight = qMax(0, tableHeaderHeight);
    m_tableFooterHeight = qMax(0, tableFooterHeight);
    m_sections.clear();
    m_sections.reserve(sections.size());
    m_smallestRowHeight.reset();
    // Example: a table header of 44 and one section with header 18, rows 44, 0, 44 and footer 10
    // give top 44, rowTops 62, 106, 106, 150 and a content height of 160 plus the table footer.
    int y = m_tableHeaderHeight;
    for (const Section& section : sections) {
        Placed placed;
        placed.top = y;
        placed.headerHeight = qMax(0, section.headerHeight);
        y += placed.headerHeight;
        placed.rowTops.reserve(section.rowHeights.size() + 1);
        for (int height : section.rowHeights) {
            placed.rowTops.push_back(y);
            y += qMax(0, height);
        }
        // The closing entry lets the last row's height be rowTops[r + 1] − rowTops[r] like any
        // other, and gives a section without rows one entry, so front and back are always valid.
        placed.rowTops.push_back(y);
        placed.footerHeight = qMax(0, section.footerHeight);
        y += placed.footerHeight;
        m_sections.push_back(std::move(placed));
    }
    m_contentHeight = y + m_tableFooterHeight;
}

void TableGeometry::setRowHeight(const IndexPath& path, int height)
{
    if (!contains(path))
        return;
    Placed& section = m_sections[size_t(path.section)];
    const size_t row = size_t(path.row);
    // Growing a 44 row to 60 gives delta 16: later tops in this section, every later section and
    // the content height all move down 16.
    const int delta = qMax(0, height) - (section.rowTops[row + 1] - section.rowTops[row]);
    if (delta == 0)
        return;
    m_smallestRowHeight.reset();
    for (size_t i = row + 1; i < section.rowTops.size(); ++i)
        section.rowTops[i] += delta;
    for (size_t s = size_t(path.section) + 1; s < m_sections.size(); ++s) {
        m_sections[s].top += delta;
        for (int& top : m_sections[s].rowTops)
            top += delta;
    }
    m_contentHeight += delta;
}

int TableGeometry::tableFooterTop() const
{
    return m_contentHeight - m_tableFooterHeight;
}

int TableGeometry::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

bool TableGeometry::contains(const IndexPath& path) const
{
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

QRect TableGeometry::rowRect(const IndexPath& path, int width) const
{
    if (!contains(path))
        return {};
    const Placed& section = m_sections[size_t(path.section)];
    const int top = section.rowTops[size_t(path.row)];
    return QRect(0, top, width, section.rowTops[size_t(path.row) + 1] - top);
}

QRect TableGeometry::headerRect(int section, int width) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Placed& placed = m_sections[size_t(section)];
    return QRect(0, placed.top, width, placed.headerHeight);
}

QRect TableGeometry::footerRect(int section, int width) const
{
    if (section < 0 || section >= numberOfSections())
        return {};
    const Placed& placed = m_sections[size_t(section)];
    return QRect(0, placed.rowTops.back(), width, placed.footerHeight);
}

std::optional<IndexPath> TableGeometry::rowAt(int y) const
{
    // A one-pixel band, so zero-height rows, which rowsIn skips, are never the answer.
    const QList<IndexPath> rows = rowsIn(y, y + 1);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

QList<IndexPath> TableGeometry::rowsIn(int top, int bottom) const
{
    QList<IndexPath> rows;
    if (bottom <= top)
        return rows;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        const Placed& section = m_sections[s];
        const int rowsTop = section.rowTops.front();
        const int rowsBottom = section.rowTops.back();
        // Sections lie in order, so those ending above the band are skipped and the first starting
        // at or below its bottom ends the search.
        if (rowsBottom <= top)
            continue;
        if (rowsTop >= bottom)
            break;
        // The first row whose bottom lies below `top`.
        auto it = std::upper_bound(section.rowTops.begin() + 1, section.rowTops.end(), top);
        // With rowTops 62, 106, 106, 150 and top 106, the search over 106, 106, 150 stops at 150,
        // index 3. The walk starts at row 2, past row 0 ending at 106 and the empty row 1.
        for (size_t row = size_t(it - section.rowTops.begin()) - 1; row + 1 < section.rowTops.size(); ++row) {
            const int rowTop = section.rowTops[row];
            if (rowTop >= bottom)
                break;
            if (section.rowTops[row + 1] > rowTop)
                rows.append(IndexPath { int(s), int(row) });
        }
    }
    return rows;
}

int TableGeometry::smallestRowHeight(int fallback) const
{
    // The cache holds 0 when no row has height; the fallback is then at least 1, so poolCapacity
    // never divides by 0.
    if (m_smallestRowHeight)
        return *m_smallestRowHeight > 0 ? *m_smallestRowHeight : qMax(1, fallback);
    int smallest = 0;
    for (const Placed& section : m_sections) {
        for (size_t row = 0; row + 1 < section.rowTops.size(); ++row) {
            const int height = section.rowTops[row + 1] - section.rowTops[row];
            if (height > 0 && (smallest == 0 || height < smallest))
                smallest = height;
        }
    }
    m_smallestRowHeight = smallest;
    return smallest > 0 ? smallest : qMax(1, fallback);
}
