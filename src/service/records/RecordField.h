#pragma once

#include "service/records/ReplyValue.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <type_traits>
#include <utility>

struct RecordClass;

// The kinds a record property can be declared with; each decides how a reply value is assigned.
enum class RecordFieldKind {
    Text, // ReplyValue: a list arrives joined with ",", null arrives as ""
    Number, // ReplyValue: the value as it came, null leaves it alone
    Int32, // int: integer reading of the value
    Int64, // qint64: integer reading of the value
    Flag, // bool: flag reading of the value
    List, // std::optional<QJsonArray>: null arrives as an empty list
    Map, // std::optional<QJsonObject>: null arrives as an empty map
    Record, // std::optional<another record>: filled from a map by the same rules
};

template<RecordFieldKind Kind> struct RecordFieldType;
template<> struct RecordFieldType<RecordFieldKind::Text>
{
    using Type = ReplyValue;
};
template<> struct RecordFieldType<RecordFieldKind::Number>
{
    using Type = ReplyValue;
};
template<> struct RecordFieldType<RecordFieldKind::Int32>
{
    using Type = int;
};
template<> struct RecordFieldType<RecordFieldKind::Int64>
{
    using Type = qint64;
};
template<> struct RecordFieldType<RecordFieldKind::Flag>
{
    using Type = bool;
};
template<> struct RecordFieldType<RecordFieldKind::List>
{
    using Type = std::optional<QJsonArray>;
};
template<> struct RecordFieldType<RecordFieldKind::Map>
{
    using Type = std::optional<QJsonObject>;
};

// One entry of a record class's table: a declared property (name, kind, where it lives in the
// record) together with its key-table entry, or a key-table entry alone.
struct RecordField
{
    const char* name = nullptr;
    // The reply key the key table maps to this property; nullptr when the property is filled by its
    // own name only. A property is filled by its own name as well in either case.
    const char* replyKey = nullptr;
    RecordFieldKind kind = RecordFieldKind::Text;
    // Address of the member in a record of the declaring class; nullptr for a key-table entry that
    // names a property the class does not declare (such an entry swallows its reply key).
    void* (*member)(void* record) = nullptr;
    // Record kind only: the nested record's class, and a reset of the member to a fresh nested record
    // returning its address.
    const RecordClass& (*nestedClass)() = nullptr;
    void* (*freshNested)(void* member) = nullptr;

    template<RecordFieldKind Kind, class Owner, auto Member>
    static constexpr RecordField make(const char* name, const char* replyKey = nullptr)
    {
        using MemberType = std::remove_reference_t<decltype(std::declval<Owner&>().*Member)>;
        RecordField field { name, replyKey, Kind, &address<Owner, Member>, nullptr, nullptr };
        if constexpr (Kind == RecordFieldKind::Record) {
            using Nested = typename MemberType::value_type;
            static_assert(std::is_same_v<MemberType, std::optional<Nested>>, "a nested record is a std::optional");
            field.nestedClass = &Nested::recordClass;
            field.freshNested = [](void* member) -> void* { return &static_cast<MemberType*>(member)->emplace(); };
        } else {
            static_assert(std::is_same_v<MemberType, typename RecordFieldType<Kind>::Type>,
                          "member type does not match its declared kind");
        }
        return field;
    }

    static constexpr RecordField undeclared(const char* name, const char* replyKey)
    {
        return RecordField { name, replyKey, RecordFieldKind::Text, nullptr, nullptr, nullptr };
    }

private:
    template<class Owner, auto Member> static void* address(void* record)
    {
        return &(static_cast<Owner*>(record)->*Member);
    }
};
