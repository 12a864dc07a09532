#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// The parameter dictionary of a request. Keys keep the order in which they were first inserted, so
// equal requests render to equal URLs (the reply cache is keyed by the URL text).
class QueryParams final
{
public:
    using Pair = std::pair<QString, QString>;

    QueryParams() = default;
    QueryParams(std::initializer_list<Pair> pairs);

    // Sets key to value. A key already present keeps its place; a new one goes last.
    void insert(const QString& key, const QString& value);
    // Numbers are sent as their decimal digits.
    void insert(const QString& key, qint64 value);
    void remove(const QString& key);

    std::optional<QString> value(const QString& key) const;
    bool contains(const QString& key) const { return value(key).has_value(); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    qsizetype size() const { return m_pairs.size(); }
    const QList<Pair>& pairs() const { return m_pairs; }

    bool operator==(const QueryParams& other) const = default;

private:
    QList<Pair> m_pairs;
};
