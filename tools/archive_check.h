// Checking a backup archive without writing its contents anywhere: the
// archive is read through once, every file hashed against the manifest,
// and the tables (with their memo files) held in memory only (memfd, never
// a file on a disk) and checked as `qortool check` checks a table.
//
// Promises: nothing is written to any file system, so a kill leaves
// nothing behind and an archive that expands without bound (a zstd bomb)
// costs time, never disk; a table file over kMaxTableInMemory is reported,
// not held. The archive's journal (qor.journal) is looked at: one that is
// not idle (idle: missing, empty, or zeros where its first record would
// start) means the archive was taken while an operator action was
// unfinished, which is a problem.
//
// Errors: problems are returned; only a failure of memory (memfd) throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/backup_archive.h"

namespace qor::tools {

inline constexpr std::uint64_t kMaxTableInMemory = std::uint64_t{1} << 30;

struct TableCount {
    std::string path;
    std::int64_t records = 0;
    bool damaged = false;  // archived damaged (--force)
};

struct ArchiveCheck {
    ArchiveReading reading;
    std::vector<std::string> problems;  // the reading's, the tables', the journal's
    std::vector<std::string> notes;     // harmless findings (a table archived damaged)
    std::vector<TableCount> tables;
    std::size_t files = 0;
    bool sound() const { return problems.empty(); }
};

// Reads and checks the archive open as `fd`, named `name` in the lines.
ArchiveCheck checkArchive(int fd, const std::string& name);

}  // namespace qor::tools
