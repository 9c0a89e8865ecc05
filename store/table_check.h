// A soundness check of a table file, for `qortool check` and tests: header
// and descriptors, the record area against the file size, every record's
// deletion mark and stored field text, and every memo pointer.
//
// It only reads: the table and its memo file are opened read-only under a
// shared lock (so a table the user may only read is checked too), nothing
// is mended, and a table that the program has open is reported as in use
// at once. An uncounted record after the counted ones (an append killed
// before its count was written) is reported as a note: the store ignores
// it and the program's next opening cuts it off, but until then a reader
// that reads to the end mark (dbfread) sees one record more.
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
};

// Never throws for a damaged or unreadable file: that is reported.
CheckReport checkTable(const std::filesystem::path& path);

}  // namespace qor::store
