// The action journal: every change one operator action makes to the tables
// and memo files reaches the disk whole or not at all, through a crash or a
// power cut.
//
// Redo, not undo. A power cut may write any page the OS holds, in any order,
// so an undo journal would have to be synced before every single write to a
// table (its old bytes on the disk before the new ones could be). Instead
// the store holds an action's changes in memory (reads see them, see
// LockedFile's held writes) and the disk keeps the last committed state
// until the action ends. At the commit (WorkAreas::commitAll, the action
// boundary):
//   1. the changes are written to `qor.journal` in the working folder with a
//      checksum; the journal and the folder are synced (which also makes the
//      "*.new" replacements of a pack or zap, synced when they were built,
//      part of the folder);
//   2. the changes go to the tables and memo files (within each file from
//      the last byte to the first, so a header's count follows the records
//      it counts) and each file is synced; the replacements are renamed into
//      place and the folder synced;
//   3. the journal is removed and the folder synced.
// A crash before 1 ends leaves a torn journal or none: the action never
// happened (the tables are untouched; a torn journal is removed). A crash
// after 1 leaves a whole journal: the next start replays it (replaying is
// idempotent: every write is of absolute bytes at an absolute offset, and a
// rename whose source is gone was made), so the action is then wholly in.
//
// The journal file, integers little-endian:
//   OFFSET  SIZE  DESCRIPTION
//   0       8     magic "QORJNL01"
//   8       8     L, the journal's length in bytes, this header and the
//                 checksum included
//   16      4     E, the number of entries
//   20      ...   E entries (below)
//   L-8     8     FNV-1a 64 checksum of bytes 0 .. L-9
// A file entry, the changes of one file:
//   0       1     'F'
//   1       2     N, the length of the file's name
//   3       N     the name: relative to the journal's folder when the file
//                 lies in it (a table "savecart.dbf", a replacement
//                 "savecart.dbf.new"), else absolute
//   3+N     8     the size its committed bytes are cut to first, or
//                 0xFFFFFFFFFFFFFFFF for no cut
//   11+N    8     the file's size once the changes are in
//   19+N    4     K, the number of extents
//   23+N    ...   K extents: offset (8), length M (4), M bytes
// A rename entry, a replacement taking its place (after every file entry):
//   0       1     'R'
//   1       2     N, 3 N bytes: the replacement's name
//   3+N     2     P, 5+N P bytes: the name it takes
// A journal shorter than its header says, longer, with a bad magic, a bad
// checksum or an entry that runs past its end is torn: an action that never
// committed.
//
// Errors: a write or sync that fails is DBFNTX/1011 naming the file; a
// journal whose files are missing (neither the file nor the name a rename
// gives it) is DBFNTX/1012 naming the journal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/locked_file.h"

namespace qor::store {

inline constexpr const char* kJournalFileName = "qor.journal";

// One table or memo file of the program: its locked file holding writes,
// and a replacement (pack, zap) that waits for the commit to take its name.
struct StoreFile {
    LockedFile file;
    std::filesystem::path path;  // the name it has in the folder
    // While a replacement waits: the old file, still locked so nobody opens
    // `path` before the rename; `file` is then the replacement, path + ".new".
    std::optional<LockedFile> replaced;

    bool pending() const { return replaced.has_value() || file.hasHeld(); }
    std::filesystem::path currentPath() const;
    // Takes a built replacement (see beginReplacement): syncs it, makes it
    // the file reads and writes go to, holding writes; the rename waits.
    void swapIn(Replacement&& replacement);
};

// Commits the pending changes of `files` as one action (steps 1-3 above).
// Nothing at all, not even a sync, when none has any.
void commitAction(const std::filesystem::path& folder, std::span<StoreFile* const> files);

// --- the journal's records, for the reader, recovery, check and fuzzing
struct JournalFileChanges {
    std::string name;
    std::optional<std::uint64_t> cutAt;
    std::uint64_t size = 0;
    std::vector<std::pair<std::uint64_t, std::string>> extents;
};
struct JournalRename {
    std::string from;
    std::string to;
};
struct JournalContents {
    std::vector<JournalFileChanges> files;
    std::vector<JournalRename> renames;
};
std::string encodeJournal(const JournalContents& contents);
// nullopt for a torn or damaged journal (see above); never throws.
std::optional<JournalContents> decodeJournal(std::string_view bytes);

// What a working folder's journal is.
enum class JournalState { None, Pending, Torn };
JournalState journalState(const std::filesystem::path& folder);

// Finishes what a crash left: a whole journal is replayed into the files
// (then removed), a torn one removed. Call before any table of the folder
// is opened, under the folder lock. Returns what it found.
JournalState finishPendingJournal(const std::filesystem::path& folder);

}  // namespace qor::store
