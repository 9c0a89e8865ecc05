// Writes, through the store, the tables interop_read_store_tables.py reads
// back with python3-dbf and python3-dbfread: appends, edits, marks, packs,
// zaps and memo texts of several lines, in .dbf without memo, with .dbt and
// with .fpt. The script holds the expected contents.
//
// usage: store_interop_writer FOLDER
//        store_interop_writer --open TABLE   (opens the table in a work area
//                                             and closes it again)
#include <filesystem>
#include <iostream>
#include <string>

#include "core/error.h"
#include "store/table.h"
#include "store/work_areas.h"

using namespace qor;
using namespace qor::store;

namespace {

// These five helpers build field descriptions with the width and decimals each dBASE type needs;
// only character and numeric fields let the caller choose a width.
FieldInfo C(const char* n, int w)
{
    return {n, FieldType::Character, w, 0};
}
FieldInfo N(const char* n, int w, int d)
{
    return {n, FieldType::Numeric, w, d};
}
// A dBASE date always takes eight characters, year, month and day as digits, so the width is not a
// parameter.
FieldInfo D(const char* n)
{
    return {n, FieldType::Date, 8, 0};
}
FieldInfo L(const char* n)
{
    return {n, FieldType::Logical, 1, 0};
}
// The record itself holds only a ten-character reference to the memo block; the text goes to the
// .dbt or .fpt file, so a table with this field needs a matching MemoKind when it is created.
FieldInfo M(const char* n)
{
    return {n, FieldType::Memo, 10, 0};
}

// Leaves five records: Smith (marked deleted), Adams, Chen, Evans and Fraser. The steps depend on
// record numbers, so a new line in the array or a changed order alters what the reading script
// must expect.
void ledger(WorkAreas& w)
{
    struct Line {
        const char* name;
        double price;
        double qty;
        int day;
        bool paid;
    } lines[] = {{"Smith", 12.5, 1, 1, true},    {"Adams", 7.25, 2.5, 2, false}, {"Brown", 1, 1, 3, true},
                 {"Chen", 99.99, 0.5, 4, false}, {"Dubois", 5, 3, 5, true},      {"Evans", 0.01, 100, 6, false}};
    for (const Line& l : lines) {
        w.DBAPPEND();
        w.assignOfCurrent("NAME", std::string(l.name));
        w.assignOfCurrent("PRICE", Value(Number::decimal(l.price, 2)));
        w.assignOfCurrent("QTY", Value(Number::decimal(l.qty, 2)));
        w.assignOfCurrent("DAY", Value(Date::fromParts(2017, 9, l.day)));
        w.assignOfCurrent("PAID", Value(l.paid));
    }
    w.DBGOTO(2);
    w.assignOfCurrent("PRICE", Value(Number::decimal(8.125, 3)));  // stored 8.13
    w.assignOfCurrent("NAME", std::string("Adams, Mary \"Ltd\""));
    // Marking does not renumber, so 3 and 5 are still Brown and Dubois when their turn comes; only
    // the pack removes them and moves Chen to 3 and Evans to 4.
    for (int r : {3, 5}) {
        w.DBGOTO(r);
        w.DBDELETE();
    }
    w.DBPACK();
    // Appended after the pack, Fraser becomes record 5. QTY, DAY and PAID are never assigned, so
    // the file also holds fields left as the append made them.
    w.DBAPPEND();
    w.assignOfCurrent("NAME", std::string("Fraser"));
    w.assignOfCurrent("PRICE", Value(Number::decimal(-4.5, 2)));
    // No pack follows this mark, so Smith stays in the file as a deleted record.
    w.DBGOTO(1);
    w.DBDELETE();
}

// Run on both the .dbt and the .fpt table, so the two must read back alike: records "two", "three"
// and "four", the last with no memo assigned.
void notes(WorkAreas& w)
{
    const char* texts[] = {"first\r\nsecond line", "to be replaced", "three\r\nlines\r\nhere"};
    const char* names[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        w.DBAPPEND();
        w.assignOfCurrent("NAME", std::string(names[i]));
        w.assignOfCurrent("NOTE", std::string(texts[i]));
    }
    w.DBGOTO(2);
    // The new text is 639 bytes against 14 before, so it no longer fits in one 512-byte .dbt
    // block.
    w.assignOfCurrent("NOTE", std::string("replaced\r\nby a longer text of two lines") + std::string(600, '.'));
    w.DBGOTO(1);
    w.DBDELETE();
    w.DBPACK();
    w.DBAPPEND();
    w.assignOfCurrent("NAME", std::string("four"));
}

// After the zap the new record is number 1, and neither "gone" record nor its memo may show up
// through it.
void zapped(WorkAreas& w)
{
    for (int i = 0; i < 2; ++i) {
        w.DBAPPEND();
        w.assignOfCurrent("NAME", std::string("gone"));
        w.assignOfCurrent("NOTE", std::string("gone memo"));
    }
    w.DBZAP();
    w.DBAPPEND();
    w.assignOfCurrent("NAME", std::string("after"));
    w.assignOfCurrent("NOTE", std::string("after zap\r\nline 2"));
}

}  // namespace

// Exits with 0 on success, 1 when a table is in use or the store raises an error, and 2 on wrong
// usage.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open") {
        const std::filesystem::path table = argv[2];
        try {
            WorkAreas w(table.parent_path());
            if (!w.DBUSEAREA(table.filename().string())) {
                std::cerr << table.filename().string() << " in use\n";
                return 1;
            }
            w.closeAll();
        } catch (const RuntimeError& e) {
            std::cerr << e.message() << '\n';
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: store_interop_writer FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        std::filesystem::create_directories(folder);
        Table::create(folder / "ledger.dbf", MemoKind::None,
                      {C("NAME", 20), N("PRICE", 10, 2), N("QTY", 8, 2), D("DAY"), L("PAID")});
        Table::create(folder / "notes.dbf", MemoKind::Dbt, {C("NAME", 10), M("NOTE")});
        Table::create(folder / "foxnotes.dbf", MemoKind::Fpt, {C("NAME", 10), M("NOTE")});
        Table::create(folder / "zapped.dbf", MemoKind::Dbt, {C("NAME", 10), M("NOTE")});
        Table::create(folder / "empty.dbf", MemoKind::None, {C("NAME", 10), N("AMT", 6, 1)});
        WorkAreas w(folder);
        // The empty table is created above but has no step here, so it keeps its header and no
        // records.
        const struct {
            const char* table;
            void (*fill)(WorkAreas&);
        } steps[] = {{"ledger", ledger}, {"notes", notes}, {"foxnotes", notes}, {"zapped", zapped}};
        for (const auto& step : steps) {
            // A refused open is turned into an exception so that it takes the same path to the
            // message and exit status 1 as other store errors.
            if (!w.DBUSEAREA(step.table))
                throw RuntimeError::verbatim(std::string(step.table) + " in use");
            step.fill(w);
            w.DBCLOSEAREA();
        }
        // Kept inside the try, so an error raised while closing also fails the run.
        w.closeAll();
    } catch (const RuntimeError& e) {
        std::cerr << e.message() << '\n';
        return 1;
    }
    return 0;
}
