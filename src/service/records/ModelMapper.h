#pragma once

#include "service/records/RecordClass.h"

#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

// Fills reply records from decoded JSON by each record class's table: a reply key named by the key
// table fills that property, any other key fills the property of its own name, and keys absent from
// the reply leave their properties at their initial values. No state, class operations only.
class ModelMapper final
{
public:
    ModelMapper() = delete;

    // A new record filled from the map; anything that is not a map leaves it unfilled.
    template<class T> static T objectWithClass(const QJsonValue& dictionary)
    {
        T record;
        if (dictionary.isObject())
            populate(T::recordClass(), &record, dictionary.toObject(), {});
        return record;
    }

    // One record per map element of the array, in order; other elements are skipped. Anything that
    // is not an array (absent, null, a map) gives no list, which callers tell apart from an empty one.
    template<class T> static std::optional<QList<T>> mutableArrayOfClass(const QJsonValue& array)
    {
        if (!array.isArray())
            return std::nullopt;
        QList<T> records;
        for (const QJsonValue& element : array.toArray()) {
            if (element.isObject())
                records.append(objectWithClass<T>(element));
        }
        return records;
    }

    // Fills an existing record, leaving alone the properties named in exclude. Returns the record;
    // nothing in gives nothing out.
    template<class T> static T* populateObject(T* record, const QJsonValue& dictionary, const QStringList& exclude = {})
    {
        if (record && dictionary.isObject())
            populate(T::recordClass(), record, dictionary.toObject(), exclude);
        return record;
    }

    // The generic part behind the templates: record points to a record of class cls.
    static void populate(const RecordClass& cls, void* record, const QJsonObject& dictionary,
                         const QStringList& exclude);
};
