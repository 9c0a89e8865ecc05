// One work area: a numbered slot holding at most one open table, its record
// position, its controlling index and its search result.
//
// Record position states (which call moves it where):
//   empty      no table open. reads give defaults (eof() and bof() true,
//              recno() and lastrec() 0, found() and deleted() false, get()
//              nil); moving, appending, marking, packing, zapping, searching,
//              index calls and put() throw DBCMD/2001 naming the operation
//              (FIELDPUT for put()).
//   on record  recno() in 1..lastrec(). goTo(n), goTop(), goBottom(), skip()
//              and seek() put the area here when a record qualifies.
//   end        recno() == lastrec() + 1, eof() true, every field reads blank
//              and writes are ignored. goTo() outside 1..lastrec() and a
//              table without (qualifying) records also set bof(); skipping
//              past the last record and a failed seek do not.
//   Skipping backwards past the first record stays on it with bof() true;
//   skipping backwards from the end goes to the last record.
//
// Changes to the current record (fields, deletion mark) are visible at once
// and reach the file when the position changes, before pack, zap, seek and
// index rebuild, at writeBack(), commit() and close (the write-back points).
// A record is written back in this order: new memo texts to fresh memo
// blocks, then the record bytes with their pointers, then the index keys.
// The table holds those writes in memory until a commit (store/journal.h):
// commit() and close() commit this table's changes as one unit; the action
// boundary (WorkAreas::commitAll) commits every table's as one. Moving and
// writeBack() leave that to the next commit (one commit per operator action,
// not per record, so bulk work keeps its speed).
//
// Writes (append, field put, deletion mark and recall, pack, zap) are
// refused with a programming error while the work areas ask for an open
// unit of work and none is open (store/action_unit.h).
//
// Field writes check the value first (DBFNTX/1020 wrong kind, or a memo
// text holding the byte 0x1A that ends a .dbt text; /1021 number too wide)
// and change nothing when it fails: the field keeps its previous value in
// memory and on disk.
//
// This class is the per-area view; WorkAreas owns the slots and the
// selection rules and offers the operations under the program's names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "store/field.h"
#include "store/settings.h"

namespace qor::store {

class OpenTable;  // the open table, memo and index files of one area
class Table;
class ActionJournal;

// Whether a unit of work is open, and whether writes need one; kept by
// WorkAreas, consulted by each of its areas before a write.
struct UnitState {
    int depth = 0;          // open ActionUnits, nested ones included
    bool required = false;  // a write outside any open unit is refused
};

class WorkArea {
public:
    // `journal`: the one the area's commits go through (nullptr: the table
    // commits through a journal of its own).
    WorkArea(int number, const StoreSettings& settings, ActionJournal* journal = nullptr);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    int number() const { return number_; }
    bool isUsed() const;
    const std::string& alias() const;  // empty when the area is empty
    const Table* table() const;        // nullptr when the area is empty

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
    // area. recnoAt() and positionOf() are O(1) or O(log n); recnoAt() gives
    // 0 for a position outside, positionOf() -1 for the end position.
    bool hasIndex() const;
    std::int64_t recnoAt(std::int64_t orderPosition) const;
    std::int64_t positionOf(std::int64_t recno) const;

    // --- moving (all throw DBCMD/2001 "Workarea not in use" on an empty area,
    // naming the program's operation: DBGOTO, DBGOTOP, DBSKIP, ...)
    void goTo(std::int64_t recno);
    void goTop();
    void goBottom();
    void skip(std::int64_t count = 1);
    void append();       // blank record at the end, made current
    void markDeleted();  // nothing at the end position
    void recall();       // removes the mark; nothing at the end position
    void pack();
    void zap();
    bool seek(std::string_view key);
    // Runs `block` on every record from the first, skipping one after each.
    void evalAll(const std::function<void()>& block);

    // --- index
    // Builds the index on `keyField` (a field name) into `indexFile` (a path
    // in the working folder, `fileName` as the program named it), replacing
    // any file there, makes it controlling and goes to the first key.
    void createIndex(const std::string& indexPath, std::string_view fileName, std::string_view keyText,
                     std::string_view keyField);
    // Attaches an existing index file; controlling (and to the first key)
    // when the area had none.
    void setIndex(const std::string& indexPath, std::string_view fileName);
    // Writes back, rebuilds every attached index, goes to the first record.
    void rebuildIndexes();

    // --- reading and writing fields of the current record
    Value get(int fieldIndex) const;
    void put(int fieldIndex, const Value& value);  // DBFNTX/1020, /1021 on bad values
    // Reading any record without moving the area (pending changes of the
    // current record included); for the browse grid. Outside 1..lastrec()
    // fields read blank and records are not marked.
    Value getAt(std::int64_t recno, int fieldIndex) const;
    bool deletedAt(std::int64_t recno) const;
    // The stored bytes of one field of the current record, pending changes
    // included, neither decoded nor copied: for scans over many records
    // (reports) that test or print a few fields and must not allocate per
    // record. Valid until the area moves or a field of it is written. At
    // the end position the field's width of blanks (what a blank record
    // holds); an empty area gives no bytes. A memo field gives its block
    // pointer as stored, without a text written since the last write-back.
    std::string_view storedBytes(int fieldIndex) const;
    // The same for any record without moving the area (the current one
    // with its pending changes): a scan in file order that keeps the area
    // where it is. Records read in ascending order come through the table's
    // block buffer. Valid until the next read of this area. Outside
    // 1..lastrec() the field's width of blanks.
    std::string_view storedBytesAt(std::int64_t recno, int fieldIndex) const;

    // --- write-back and closing
    void writeBack();  // pending changes of the current record to the file
    // Writes back and commits the table's and memo file's changes as one
    // unit; nothing at all in an empty area or when nothing changed.
    void commit();
    void close();  // commits, saves a changed index, empties the area
    // Empties the area writing nothing: what it holds uncommitted (the
    // current record's changes, the table's held writes) is dropped.
    void drop();
    // close() and opening the same file again, the file kept open and
    // locked in between: the area goes to its first record with no index,
    // under `alias`. An index detached here that still follows the table is
    // taken back, unread, when its file is attached again (setIndex).
    void reopen(std::string alias);
    // The area's table is the file at this path.
    bool holds(const std::filesystem::path& file) const;
    // Something written here is not committed yet (the current record's
    // changes, the table's or memo file's held writes).
    bool uncommitted() const;

private:
    friend class WorkAreas;
    Table* openTable();  // nullptr when the area is empty
    void open(std::unique_ptr<Table> table, std::string alias);
    OpenTable& require(const char* operation) const;
    const FieldInfo& fieldAt(int fieldIndex) const;
    // Throws when `operation` writes outside a required unit of work.
    void requireUnit(const char* operation) const;

    int number_;
    const StoreSettings& settings_;
    ActionJournal* journal_;
    const UnitState* units_ = nullptr;  // set by WorkAreas; nullptr: no check
    std::unique_ptr<OpenTable> table_;
};

}  // namespace qor::store
