#pragma once

#include "service/records/RecordField.h"

#include <span>

// What the mapper knows of a record class: its own table, and the way to its parent class when it
// has one. Records expose theirs through a static recordClass().
struct RecordClass
{
    std::span<const RecordField> fields;
    const RecordClass& (*parent)() = nullptr;
    // Converts a pointer to a record of this class into a pointer to its parent part.
    void* (*toParent)(void* record) = nullptr;

    template<class Derived, class Base> static void* upcast(void* record)
    {
        return static_cast<Base*>(static_cast<Derived*>(record));
    }
};

// Declares a record's members and its table from one list, so a field's name, kind and reply key are
// written once. A record header defines MyModel_FIELDS(F) as a run of F(kind, member, replyKey), for
// example F(Int32, loginState, "ALREADYLOGIN") F(Text, SSID, nullptr), puts
// VESTARO_RECORD(MyModel, MyModel_FIELDS) in the public part of the class and undefines the list.
// Kinds are those of RecordFieldKind (nested records excepted) plus Undeclared, a key-table entry
// whose property the class does not declare. A reply key of nullptr means "by its own name".
#define VESTARO_RECORD(Class, FIELDS)                                                                                  \
    using RecordSelf = Class;                                                                                          \
    FIELDS(VESTARO_RECORD_MEMBER)                                                                                      \
    static const RecordClass& recordClass()                                                                            \
    {                                                                                                                  \
        static constexpr RecordField fields[] = { FIELDS(VESTARO_RECORD_ENTRY) };                                      \
        static constexpr RecordClass cls { fields };                                                                   \
        return cls;                                                                                                    \
    }

#define VESTARO_RECORD_MEMBER(kind, member, key) VESTARO_RECORD_MEMBER_##kind(member)
#define VESTARO_RECORD_MEMBER_Text(member) ReplyValue member;
#define VESTARO_RECORD_MEMBER_Number(member) ReplyValue member;
#define VESTARO_RECORD_MEMBER_Int32(member) int member = 0;
#define VESTARO_RECORD_MEMBER_Int64(member) qint64 member = 0;
#define VESTARO_RECORD_MEMBER_Flag(member) bool member = false;
#define VESTARO_RECORD_MEMBER_List(member) std::optional<QJsonArray> member;
#define VESTARO_RECORD_MEMBER_Map(member) std::optional<QJsonObject> member;
#define VESTARO_RECORD_MEMBER_Undeclared(member)

#define VESTARO_RECORD_ENTRY(kind, member, key) VESTARO_RECORD_ENTRY_##kind(kind, member, key)
#define VESTARO_RECORD_ENTRY_DECLARED(kind, member, key)                                                               \
    RecordField::make<RecordFieldKind::kind, RecordSelf, &RecordSelf::member>(#member, key),
#define VESTARO_RECORD_ENTRY_Text VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_Number VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_Int32 VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_Int64 VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_Flag VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_List VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_Map VESTARO_RECORD_ENTRY_DECLARED
#define VESTARO_RECORD_ENTRY_Undeclared(kind, member, key) RecordField::undeclared(#member, key),
