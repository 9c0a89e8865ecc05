// The record listing (DBLIST): every record of the current table as print
// lines, as the service-record listing prints them.
//
// For each record from the first (in the area's order, marked records
// included while the deleted-records filter is off) to the end of the table:
// a print line of the record number as STR with width 7 and "*" for a
// record marked deleted or a blank otherwise; then each code block's value
// text followed by one blank, with no line break. So a record gives
// "      3 *Smith John " (number right-aligned in 7, blank, mark, values each
// followed by a blank). A value holding line breaks carries them into the
// output.
//
// With `toPrinter` the printer switch is remembered, switched on for the
// listing (one print job) and put back afterwards. `noRecordNumbers` leaves
// out the number (the line holds the mark only); without `allRecords` the
// listing runs from the current record instead of the first.
//
// Errors: those of the store (an empty current area is DBCMD/2001) and of
// the code blocks, propagated as they are; the printer switch is then left
// as it is, for the program's end to close the job.
#pragma once

#include <functional>
#include <span>

#include "core/value.h"
#include "output/text_output.h"
#include "store/work_areas.h"

namespace qor::output {

using CodeBlock = std::function<Value()>;

void DBLIST(TextOutput& out, store::WorkAreas& areas, bool noRecordNumbers, std::span<const CodeBlock> blocks,
              bool allRecords, bool toPrinter);

}  // namespace qor::output
