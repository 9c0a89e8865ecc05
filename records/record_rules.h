// The record rules of the customers, products, services and company-profile
// tables: a record added, overwritten or removed, a table erased, the one
// company profile saved. Over the session, without windows: the record
// windows (records/windows/) read their boxes, call these with the values
// field by field, and tell the operator afterwards.
//
// Unit of work: every call here is one operator action; it opens its
// store::ActionUnit, writes, and commits before it returns (called inside
// an open unit it joins that one). A failure throws the store's error
// (a value of the wrong kind, a number too wide, a failing write) with
// nothing of the call committed.
//
// Each call selects the table's work area first and writes its fields by
// alias, so a work area selected elsewhere in between is never disturbed;
// it leaves the table's area selected. Text longer than a field is stored
// cut to the field's width (the store's rule); numbers are the caller's to
// check before (forms/record_boxes.h: numbersFit).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/value.h"
#include "store/table_layouts.h"

namespace qor::session {
class Session;
}

namespace qor::records {

// One field's new value; a record is written in the order given.
struct FieldValue {
    std::string_view field;
    Value value;
};

// Appends a record holding `values`; returns its record number (the
// table's current record afterwards).
std::int64_t addRecord(session::Session& s, const store::TableRef& table, std::span<const FieldValue> values);

// Overwrites the fields `values` names in record `recno`, which becomes
// the current record.
void updateRecord(session::Session& s, const store::TableRef& table, std::int64_t recno,
                  std::span<const FieldValue> values);

// Marks record `recno` deleted and packs the table (later records move
// up; records marked elsewhere go too). Returns the record current after
// the pack, the first remaining one; 0 when the table is empty.
std::int64_t removeRecord(session::Session& s, const store::TableRef& table, std::int64_t recno);

// Removes every record of the table.
void eraseTable(session::Session& s, const store::TableRef& table);

// The company profile is the company table's first record: `values` are
// written there, into a new first record when the table has none.
void saveCompanyProfile(session::Session& s, std::span<const FieldValue> values);

}  // namespace qor::records
