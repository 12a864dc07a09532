#pragma once

#include <QHashFunctions>

#include <compare>

// A row of a table: its section and its row within that section.
struct IndexPath
{
    int section = 0;
    int row = 0;

    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

inline size_t qHash(const IndexPath& path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.row);
}
