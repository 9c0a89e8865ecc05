// The work areas of the program (1 to 65534), the current selection, the
// settings the store consults, and the table-store operations under the
// names the program uses for them.
//
// Operations without an explicit area act on the current one. Failures are
// RuntimeErrors with the store's texts (see store/errors.h); the one quiet
// failure is DBUSEAREA of a file that is in use (open in any work area, or
// locked or refused by the operating system), which returns false and
// leaves the current area empty.
//
// Selection (DBSELECTAREA):
//   number 1..65534            that area
//   0, or beyond 65534         the lowest-numbered empty area
//   text, leading blanks skipped:
//     starting with a digit    the number its digits make, as above
//     A..K alone or + blank    areas 1..11 (any case)
//     M alone or + blank       the lowest-numbered empty area
//     anything else            the area of the table with that alias
//                              (BASE/1002 when no open table has it)
//
// Units of work: a rule opens a store::ActionUnit around its writes and
// commits it at its end (store/action_unit.h); with requireUnits(true) a
// write outside one is refused.
//
// One WorkAreas object is the whole store of a running program; a test makes
// a fresh one over a folder of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/public_variables.h"
#include "core/value.h"
#include "store/journal.h"
#include "store/settings.h"
#include "store/table_layouts.h"
#include "store/work_area.h"

namespace qor::store {

class WorkAreas {
public:
    static constexpr int kMaxArea = 65534;
    static constexpr int kDeletedSetting = 11;

    explicit WorkAreas(std::filesystem::path workingFolder);
    // Writes back and closes every table; a failure there is printed on
    // standard error (call closeAll() first to handle it).
    ~WorkAreas();
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;

    const std::filesystem::path& workingFolder() const { return folder_; }

    // --- selection
    void DBSELECTAREA(int number);
    void DBSELECTAREA(std::string_view numberLetterOrAlias);
    int currentNumber() const;
    WorkArea& current();
    WorkArea& area(int number);                   // 1..kMaxArea, made on demand
    WorkArea* findAlias(std::string_view alias);  // nullptr when no table has it
    int lowestEmptyArea() const;

    // --- tables
    bool DBUSEAREA(std::string_view fileName);
    void DBCLOSEAREA();
    // Writes back and closes every table (shut-down). Closes all of them
    // even when one fails, then reports the first failure; a write failure
    // carries the lines of store/write_failure.h.
    void closeAll();
    // The action under way failed (any fatal error): it is dropped whole.
    // Every table is closed without writing back or committing anything it
    // holds, so no later close records a piece of it; what earlier actions
    // committed stays (the journal too, when a failed commit left it for the
    // next start). Writes nothing; safe to call twice.
    void dropAction();
    // What became of the action whose commit failed; nullopt while none has.
    std::optional<FailedCommit> failedCommit() const { return journal_.failedCommit(); }
    // `error` as the operator is told of it: a write failure without cause
    // lines gets the lines of store/write_failure.h (a failure outside a
    // commit recorded nothing); any other error is returned as it is.
    RuntimeError explained(const RuntimeError& error) const;
    // The action boundary: every open table's pending record is written
    // back and every change since the last commit, across all tables,
    // reaches the disk as one unit through the journal (store/journal.h):
    // after a crash or power cut at any moment it is wholly in the files or
    // wholly absent, and once this returns nothing done so far can be lost.
    // Nothing at all (no sync) when nothing changed. A rule's unit of work
    // calls it at its end (store/action_unit.h), before the operator is told
    // anything. A
    // failure is reported (DBFNTX/1011) with the lines of
    // store/write_failure.h, which say whether the action was dropped whole
    // or recorded for the next start to finish; either way nothing is
    // committed any more (failedCommit()).
    void commitAll();

    // --- units of work (store/action_unit.h)
    // True while an ActionUnit is open.
    bool unitOpen() const { return units_.depth > 0; }
    // From now on a table write (append, field assignment, deletion mark or
    // recall, pack, zap) outside an open unit is a programming error. The
    // running program turns it on; a test of the bare store need not.
    void requireUnits(bool on) { units_.required = on; }
    bool unitsRequired() const { return units_.required; }
    // Something written and not committed yet, in any area.
    bool uncommitted() const;
    // Where tables opened from now on take the date of last update that
    // every write puts in their header (the program's clock).
    void setToday(std::function<Date()> today) { today_ = std::move(today); }

    // --- the current area, under the program's names
    void DBAPPEND();
    void DBGOTO(std::int64_t recno);
    void DBGOTOP();
    void DBGOBOTTOM();
    void DBSKIP(std::int64_t count = 1);
    bool eof();
    bool bof();
    std::int64_t RECNO();
    std::int64_t LASTREC();
    bool DELETED();
    void DBDELETE();
    void DBRECALL();
    void DBPACK();
    void DBZAP();
    void DBEVAL(const std::function<void()>& block);
    // keyField names the field the key block reads (the program's key block
    // reads CUSTOMER). The index file is in the working folder; ".ntx" is
    // added to a name without extension.
    void DBCREATEINDEX(std::string_view indexFile, std::string_view keyText, std::string_view keyField);
    void DBSETINDEX(std::string_view indexFile);
    void ORDLISTREBUILD();
    bool DBSEEK(std::string_view key);
    bool FOUND();

    // Settings call for the store's own setting (id 11, the deleted-records
    // filter); returns the previous value as a logical. A logical value sets
    // it; text starting with "ON" / "OFF" (any case) turns it on / off; other
    // values leave it as it was. Other ids are not the store's
    // (std::invalid_argument).
    Value SET(int id, const Value& value);
    bool deletedFilter() const { return settings_.deletedFilter; }

    // --- field names in expressions
    // alias->field (the alias FIELD means the current table).
    Value fieldByAlias(std::string_view alias, std::string_view field);
    void assignByAlias(std::string_view alias, std::string_view field, const Value& v);
    // The same for a field named through its table's layout.
    Value fieldByAlias(const FieldRef& field) { return fieldByAlias(field.alias, field.name); }
    void assignByAlias(const FieldRef& field, const Value& v) { assignByAlias(field.alias, field.name, v); }
    Value fieldOfCurrent(std::string_view field);  // FIELD->field
    void assignOfCurrent(std::string_view field, const Value& v);
    // A bare name read: the current table's field, else the variable, else
    // BASE/1003. (A bare name assigned is always a variable: use vars.assign.)
    Value bareName(std::string_view name, const PublicVariables& vars);

private:
    friend class ActionUnit;
    WorkArea& areaForField(std::string_view alias, std::string_view field, int& fieldIndex);
    std::filesystem::path folder_;
    std::function<Date()> today_;
    StoreSettings settings_;
    ActionJournal journal_;  // outlives the areas, which commit through it
    UnitState units_;        // outlives the areas, which consult it
    std::map<int, std::unique_ptr<WorkArea>> areas_;
    WorkArea* currentArea_ = nullptr;  // area(current_), once looked up
    int current_ = 1;
};

}  // namespace qor::store
