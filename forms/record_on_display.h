// The record on display: the record of a table that a window's boxes were
// last filled from.
//
// A form's buttons that overwrite or delete "the current record" act on
// this record, not on wherever the table stands now: another window (a pick
// list) may have moved the table meanwhile, and right after a form opens,
// or once the record shown was removed, the boxes show no record at all.
//
// Promises:
//  - Kept per window and table, and gone with the window: a window defined
//    anew shows no record until its boxes are filled.
//  - Boxes filled at the end position (an empty table) show no record.
//  - goBackToShown moves the table by its alias; the selected work area is
//    left as it is. With no record on display it moves nothing and tells
//    the operator "No record is shown.", and the caller writes nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace qor::forms {

class Program;

// The boxes of `window` were just filled from `alias`'s current record.
void noteShown(Program& p, std::string_view window, std::string_view alias);
// The boxes of `window` show no record of `alias` (it was removed, or the
// table erased).
void noteNoneShown(Program& p, std::string_view window, std::string_view alias);
// The record number on display; 0 when none is.
std::int64_t recordShown(Program& p, std::string_view window, std::string_view alias);

// Makes the record on display `alias`'s current record and returns true;
// with none on display shows the message and returns false.
bool goBackToShown(Program& p, std::string_view window, std::string_view alias);

}  // namespace qor::forms
