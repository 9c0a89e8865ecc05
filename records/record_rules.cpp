/*
 * Makes each change to a table in one pattern: open a unit, select the table's work area, stand on
 * the right record, write by alias, commit. The functions keep no state of their own; the
 * session's work areas carry the result, and callers go on from the current record left there. An
 * error thrown on the way leaves before commit() is reached.
 */
#include "records/record_rules.h"

#include "session/session.h"
#include "store/action_unit.h"

namespace qor::records {
namespace {

// Writes to whatever record the alias stands on, so the caller must have appended or gone to it
// first.
void writeFields(store::WorkAreas& a, std::string_view alias, std::span<const FieldValue> values)
{
    for (const FieldValue& v : values)
        a.assignByAlias(alias, v.field, v.value);
}

}  // namespace

std::int64_t addRecord(session::Session& s, const store::TableRef& table, std::span<const FieldValue> values)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(table.workArea);
    a.DBAPPEND();
    writeFields(a, table.alias, values);
    unit.commit();
    return a.RECNO();
}

void updateRecord(session::Session& s, const store::TableRef& table, std::int64_t recno,
                  std::span<const FieldValue> values)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(table.workArea);
    if (a.RECNO() != recno)
        a.DBGOTO(recno);
    writeFields(a, table.alias, values);
    unit.commit();
}

std::int64_t removeRecord(session::Session& s, const store::TableRef& table, std::int64_t recno)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(table.workArea);
    if (a.RECNO() != recno)
        a.DBGOTO(recno);
    a.DBDELETE();
    // The pack renumbers: with records 1 to 5, removing 3 turns the old 4 into 3, so numbers noted
    // earlier may no longer fit.
    a.DBPACK();
    unit.commit();
    return a.eof() ? 0 : a.RECNO();
}

void eraseTable(session::Session& s, const store::TableRef& table)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(table.workArea);
    a.DBZAP();
    a.DBPACK();
    unit.commit();
}

void saveCompanyProfile(session::Session& s, std::span<const FieldValue> values)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kCompany.workArea);
    a.DBGOTOP();
    // An empty company table gets its first record here: the profile typed
    // in is kept, not dropped at the end position.
    if (a.eof())
        a.DBAPPEND();
    writeFields(a, store::tables::kCompany.alias, values);
    unit.commit();
}

}  // namespace qor::records
