// A soundness check of a table file, for `qortool check` and tests: header
// and descriptors, the record area against the file size, every record's
// deletion mark and stored field text, and every memo pointer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qor::store {

struct CheckReport {
    std::vector<std::string> problems;  // empty when the table is sound
    std::vector<std::string> notes;     // harmless findings (trailing bytes)
    std::int64_t records = 0;
};

// Never throws for a damaged file: damage is reported as problems. A table
// in use is reported as a problem too.
CheckReport checkTable(const std::filesystem::path& path);

}  // namespace qor::store
