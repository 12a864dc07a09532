/*
 * Fills a record's fields from a JSON object by its RecordClass tables. populate first walks the
 * class chain, building a key table (property name to reply key) and a property list (field plus
 * the object seen as its declaring class). It then routes each reply key to a property and hands
 * the value to assign, which converts it by the field's kind. Nested records go back through
 * populate.
 */
#include "service/records/ModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1String>
#include <QVarLengthArray>

#include <limits>

namespace {

struct KeyEntry
{
    const char* name;
    const char* replyKey;
};

struct Property
{
    const RecordField* field;
    void* owner; // the record seen as the class that declares the field
};

template<class Int> void assignInteger(void* member, const QJsonValue& value)
{
    // Lists and maps have no integer reading; the field keeps what it had.
    if (const auto reading
        = ReplyValue::integerReading(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()))
        *static_cast<Int*>(member) = Int(*reading);
}

void assign(const RecordField& field, void* member, const QJsonValue& value)
{
    switch (field.kind) {
    case RecordFieldKind::Text: {
        auto& text = *static_cast<ReplyValue*>(member);
        // A null reply makes the text empty rather than null, and an array becomes its joined
        // string; numbers, flags and maps are stored as they come.
        if (value.isArray())
            text = QJsonValue(ReplyValue::joined(value.toArray()));
        else if (value.isNull())
            text = QJsonValue(QStringLiteral(""));
        else
            text = value;
        break;
    }
    case RecordFieldKind::Number:
        // A null Number keeps the earlier value.
        if (!value.isNull())
            *static_cast<ReplyValue*>(member) = value;
        break;
    case RecordFieldKind::Int32:
        assignInteger<int>(member, value);
        break;
    case RecordFieldKind::Int64:
        assignInteger<qint64>(member, value);
        break;
    case RecordFieldKind::Flag:
        if (const auto reading = ReplyValue::flagReading(value))
            *static_cast<bool*>(member) = *reading;
        break;
    case RecordFieldKind::List:
        // For List and Map, null gives an empty container and a value of the matching type
        // replaces the old one. Any other type leaves the optional as it was, possibly still
        // unset.
        if (value.isNull())
            *static_cast<std::optional<QJsonArray>*>(member) = QJsonArray();
        else if (value.isArray())
            *static_cast<std::optional<QJsonArray>*>(member) = value.toArray();
        break;
    case RecordFieldKind::Map:
        if (value.isNull())
            *static_cast<std::optional<QJsonObject>*>(member) = QJsonObject();
        else if (value.isObject())
            *static_cast<std::optional<QJsonObject>*>(member) = value.toObject();
        break;
    case RecordFieldKind::Record:
        // The nested record is filled in place through freshNested, with no exclusions.
        if (value.isObject() && field.nestedClass && field.freshNested)
            ModelMapper::populate(field.nestedClass(), field.freshNested(member), value.toObject(), {});
        break;
    }
}

template<class T, qsizetype N, class Pred> T* findIn(QVarLengthArray<T, N>& list, Pred pred)
{
    for (T& item : list) {
        if (pred(item))
            return &item;
    }
    return nullptr;
}

} // namespace

void ModelMapper::populate(const RecordClass& cls, void* record, const QJsonObject& dictionary,
                           const QStringList& exclude)
{
    if (!record)
        return;

    // Walk from the class up to its root. Later (ancestor) entries replace earlier ones of the same
    // property name, in the key table and in the property list alike.
    QVarLengthArray<KeyEntry, 48> keyTable;
    QVarLengthArray<Property, 48> properties;
    const RecordClass* current = &cls;
    void* object = record;
    while (current) {
        for (const RecordField& field : current->fields) {
            if (field.replyKey) {
                // Example: class B maps name to "n" and its parent A maps name to "nm"; the walk
                // meets B first, then A's entry overwrites it, so "nm" is the key used.
                KeyEntry* entry = findIn(keyTable, [&](const KeyEntry& e) { return qstrcmp(e.name, field.name) == 0; });
                if (entry)
                    entry->replyKey = field.replyKey;
                else
                    keyTable.append({ field.name, field.replyKey });
            }
            if (field.member) {
                Property* property
                    = findIn(properties, [&](const Property& p) { return qstrcmp(p.field->name, field.name) == 0; });
                if (property)
                    *property = { &field, object };
                else
                    properties.append({ &field, object });
            }
        }
        if (!current->parent)
            break;
        // toParent belongs to the current class, so the object is converted before current moves
        // up.
        object = current->toParent(object);
        current = &current->parent();
    }

    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        const QString key = it.key();
        // A key-table entry naming this key decides the property; otherwise the key is the name.
        QString name = key;
        // The lookup is by reply key. A property whose reply key is mapped can therefore still be
        // filled by a reply key equal to its own name, unless some entry maps that key elsewhere.
        const KeyEntry* entry = findIn(keyTable, [&](const KeyEntry& e) { return key == QLatin1String(e.replyKey); });
        if (entry)
            name = QLatin1String(entry->name);
        // exclude is matched against property names, not reply keys.
        if (exclude.contains(name))
            continue;
        const Property* property
            = findIn(properties, [&](const Property& p) { return name == QLatin1String(p.field->name); });
        if (!property)
            continue;
        assign(*property->field, property->field->member(property->owner), it.value());
    }
}
