/*
 * Stores request parameters as a list of pairs in which each key occurs once. Every insert, lookup
 * and removal scans that list, and a repeated insert overwrites the value where the key already
 * stands, so duplicate keys given to the constructor keep the first position and take the last
 * value.
 */
#include "QueryParams.h"

QueryParams::QueryParams(std::initializer_list<Pair> pairs)
{
    for (const Pair& pair : pairs)
        insert(pair.first, pair.second);
}

void QueryParams::insert(const QString& key, const QString& value)
{
    for (Pair& pair : m_pairs) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({ key, value });
}

void QueryParams::insert(const QString& key, qint64 value)
{
    insert(key, QString::number(value));
}

void QueryParams::remove(const QString& key)
{
    m_pairs.removeIf([&key](const Pair& pair) { return pair.first == key; });
}

std::optional<QString> QueryParams::value(const QString& key) const
{
    for (const Pair& pair : m_pairs) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}
