// The unit of work of one operator action: an RAII scope over the work
// areas that a rule opens around its table writes.
//
//   store::ActionUnit unit(areas);
//   ... appends, field writes, deletions, packs ...
//   unit.commit();   // every change since the last commit, one action
//
// Promises:
//  - commit() at the end of the outermost unit commits every change made
//    since the last commit, across all tables, as one action
//    (WorkAreas::commitAll: wholly in the files or wholly absent after a
//    crash; one sync per changed file, none when nothing changed). A commit
//    that fails throws as WorkAreas::commitAll does, its lines of
//    store/write_failure.h included.
//  - Nesting: a unit opened while another is open joins it. Its commit()
//    commits nothing; the outermost unit's commit() takes its changes with
//    the rest, so a rule called from another rule stays inside the caller's
//    one action.
//  - Left by an exception (or without commit()), a unit commits nothing:
//    its changes stay uncommitted for the action boundary, which drops the
//    action whole on a fatal error (WorkAreas::dropAction) and treats
//    anything still uncommitted at an action's end as a programming error.
//    The destructor never throws and never writes.
//  - While a unit is open the form layer refuses to enter a nested loop (an
//    activation, a message box): what the operator sees or answers never
//    splits one action into two commits. With WorkAreas::requireUnits on, a
//    table write outside any open unit is a programming error too.
#pragma once

namespace qor::store {

class WorkAreas;

class ActionUnit {
public:
    explicit ActionUnit(WorkAreas& areas);
    ~ActionUnit();
    ActionUnit(const ActionUnit&) = delete;
    ActionUnit& operator=(const ActionUnit&) = delete;

    // Commits the action (outermost unit) or leaves it to the outer unit.
    // Throws the commit's failure; the unit counts as ended either way.
    void commit();
    bool outermost() const { return outermost_; }

private:
    WorkAreas& areas_;
    bool outermost_;
    bool committed_ = false;
};

}  // namespace qor::store
