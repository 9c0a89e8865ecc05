// A soundness check of a table file, for `qortool check` and tests: header
// and descriptors, the record area against the file size, every record's
// deletion mark and stored field text, and every memo pointer.
//
// It only reads: the table and its memo file are opened read-only under a
// shared lock (so a table the user may only read is checked too), nothing
// is mended, and a table that the program has open is reported as in use
// at once. Uncounted records after the counted ones (another program's
// append cut short before its count was written, a damaged header) are
// reported as a note saying what the program's next opening does: sets
// them aside in a table of their own and cuts them off, or, for a table
// that is a link, refuses to open it. Until then a reader that reads to the
// end mark (dbfread) sees more records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::store {

struct CheckReport {
    enum class Status {
        Checked,     // problems (if any) and notes below
        InUse,       // the program (or another writer) has the table open
        Unreadable,  // not opened: problems holds the store's error line (and
                     // for a damaged header, what is wrong with it)
    };
    Status status = Status::Checked;
    std::vector<std::string> problems;  // empty when the table is sound
    std::vector<std::string> notes;     // harmless findings
    std::int64_t records = 0;
    std::uint64_t unlisted = 0;  // problems found past maxProblems
    bool stoppedEarly = false;   // the scan stopped before the last record
};

// Never throws for a damaged or unreadable file: that is reported. `name`
// is how the report names the table (its file name when empty), `memoPath`
// its memo file when that is not the one beside it (see Table::open).
// At most `maxProblems` problems are listed; past them the scan goes on
// counting (`unlisted`) until `maxProblems` more, then stops (`stoppedEarly`),
// so a table that is damaged throughout (a sparse file of zeros) is told in
// seconds, not line by line for minutes.
CheckReport checkTable(const std::filesystem::path& path, std::string name = {},
                       const std::filesystem::path& memoPath = {}, std::size_t maxProblems = SIZE_MAX);

}  // namespace qor::store
