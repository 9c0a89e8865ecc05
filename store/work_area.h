// One work area: a numbered slot holding at most one open table, its record
// position, its controlling index and its search result.
//
// Record position states (which call moves it where):
//   empty      no table open. reads give defaults (eof() true, recno() 0);
//              moving, writing and searching throw DBCMD/2001.
//   on record  recno() in 1..lastrec(). goTo(n), goTop(), goBottom(), skip()
//              and seek() put the area here when a record qualifies.
//   end        recno() == lastrec() + 1, eof() true, every field reads blank
//              and writes are ignored. goTo() outside 1..lastrec(), skipping
//              past the last record, a failed seek, an empty table.
//
// Changes to the current record's fields are visible at once and reach the
// file when the position changes, before pack, zap and index rebuild, and at
// close (the write-back points).
//
// This class is the per-area view; WorkAreas owns the slots and the
// selection rules and offers the operations under the program's names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "store/field.h"

namespace qor::store {

class OpenTable;  // the open table, memo and index files of one area

class WorkArea {
public:
    explicit WorkArea(int number);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    int number() const { return number_; }
    bool isUsed() const;
    const std::string& alias() const;  // empty when the area is empty

    // --- layout
    const std::vector<FieldInfo>& fields() const;  // empty when the area is empty
    // Index of the field with this name (case-insensitive), or -1.
    int fieldIndex(std::string_view name) const;

    // --- position (see the states above)
    std::int64_t recno() const;
    std::int64_t lastrec() const;
    bool eof() const;
    bool bof() const;
    bool found() const;
    bool deleted() const;  // the current record's mark; false at the end position

    // --- order: key order with a controlling index, record order otherwise.
    // Order positions run 0 .. lastrec()-1 and cover every record, marked
    // ones included; the browse grid pages through them without moving the
    // area. recnoAt() and positionOf() are O(1) or O(log n).
    bool hasIndex() const;
    std::int64_t recnoAt(std::int64_t orderPosition) const;
    std::int64_t positionOf(std::int64_t recno) const;  // -1 for the end position

    // --- moving (all throw DBCMD/2001 "Workarea not in use" on an empty area,
    // naming the program's operation: DBGOTO, DBGOTOP, DBSKIP, ...)
    void goTo(std::int64_t recno);
    void goTop();
    void goBottom();
    void skip(std::int64_t count = 1);
    void append();        // blank record at the end, made current
    void markDeleted();   // nothing at the end position
    void pack();
    void zap();
    bool seek(std::string_view key);

    // --- reading and writing fields of the current record
    Value get(int fieldIndex) const;
    void put(int fieldIndex, const Value& value);  // DBFNTX/1020, /1021 on bad values
    // Reading any record without moving the area (pending changes of the
    // current record included); for the browse grid.
    Value getAt(std::int64_t recno, int fieldIndex) const;
    bool deletedAt(std::int64_t recno) const;

private:
    friend class WorkAreas;
    int number_;
    std::unique_ptr<OpenTable> table_;
};

}  // namespace qor::store
