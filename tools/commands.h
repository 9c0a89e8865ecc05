// The commands of qortool, each returning the process exit code.
#pragma once

#include <filesystem>
#include <ostream>

namespace qor::tools {

// The table as CSV (RFC 4180 quoting, lines ended by "\n"): a header row
// "_deleted" and the field names, then one row per record, marked ones
// included. Exit 1 with the store's error line on `err` when the table
// cannot be read.
int dump(const std::filesystem::path& table, std::ostream& out, std::ostream& err);
// "sound" or the problems found; exit 0 when sound, 1 otherwise.
int check(const std::filesystem::path& table, std::ostream& out, std::ostream& err);
// Makes a working folder; never overwrites or empties an existing file.
int init(const std::filesystem::path& folder, bool withSample, std::ostream& out, std::ostream& err);

}  // namespace qor::tools
