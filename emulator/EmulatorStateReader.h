#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

// Reads the members of an emulator state file (router or cloud) into plain fields. A member left out
// keeps the field's default; the first member of the wrong kind fails the read, and the error names it
// by its path ("wan.type", "devices[0].mac").
class EmulatorStateReader final
{
public:
    EmulatorStateReader(const QJsonObject& object, QString path, QString* error)
        : m_object(object)
        , m_path(std::move(path))
        , m_error(error)
    { }

    void text(const char* key, QString& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString())
            return fail(key, "text");
        out = v.toString();
    }
    void oneOf(const char* key, QString& out, const QStringList& allowed)
    {
        if (!m_object.contains(QLatin1String(key)))
            return;
        QString value;
        text(key, value);
        if (!m_failed && !allowed.contains(value))
            return fail(key, qPrintable(QStringLiteral("one of ") + allowed.join(QLatin1Char(','))));
        out = value;
    }
    void flag(const char* key, bool& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isBool())
            return fail(key, "true or false");
        out = v.toBool();
    }
    template<typename Int> void integer(const char* key, Int& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        const double d = v.toDouble(std::nan(""));
        // The upper bound is exclusive: max() itself is not a double for 64-bit types.
        const double lowest = double(std::numeric_limits<Int>::min());
        if (!v.isDouble() || d != std::floor(d) || d < lowest || d >= -lowest)
            return fail(key, "a whole number");
        out = Int(d);
    }
    std::optional<QJsonObject> object(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isObject()) {
            fail(key, "an object");
            return std::nullopt;
        }
        return v.toObject();
    }
    // Each element must be an object; read stops at the first that is not.
    template<typename T, typename Fill> void list(const char* key, QList<T>& out, Fill fill)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            return fail(key, "a list");
        QList<T> items;
        const QJsonArray array = v.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject())
                return fail(key, "a list of objects");
            T item;
            EmulatorStateReader inner(array.at(i).toObject(), child(key) + QStringLiteral("[%1]").arg(i), m_error);
            fill(inner, item);
            if (inner.failed())
                return setFailed();
            items.append(item);
        }
        out = items;
    }
    void texts(const char* key, QStringList& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            return fail(key, "a list");
        QStringList items;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString())
                return fail(key, "a list of texts");
            items.append(item.toString());
        }
        out = items;
    }
    QString child(const char* key) const
    {
        return m_path.isEmpty() ? QString::fromLatin1(key) : m_path + QLatin1Char('.') + QLatin1String(key);
    }
    bool failed() const { return m_failed; }
    void setFailed() { m_failed = true; }
    // Fails the read at key, unless it failed already: "<path>.<key>: expected <expected>".
    void fail(const char* key, const char* expected)
    {
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = QStringLiteral("%1: expected %2").arg(child(key), QString::fromUtf8(expected));
    }

private:
    QJsonObject m_object;
    QString m_path;
    QString* m_error;
    bool m_failed = false;
};

// Reads a nested object member with its own reader; a failure inside fails the whole read.
template<typename Fill> void readNested(EmulatorStateReader& parent, const char* key, QString* error, Fill fill)
{
    if (parent.failed())
        return;
    const auto object = parent.object(key);
    if (!object)
        return;
    EmulatorStateReader inner(*object, parent.child(key), error);
    fill(inner);
    if (inner.failed())
        parent.setFailed();
}
