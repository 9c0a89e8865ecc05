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
//   1. the action's record (its changes, with a checksum) is appended to
//      `qor.journal` in the working folder and the journal synced; the
//      folder too when the journal was just made; when a replacement (a
//      pack built beside the table, see store/table.h) waits,
//      the folder is synced before the record (its "*.new" replacement,
//      synced when it was built, is in the folder before a record renames
//      it);
//   2. the changes go to the tables and memo files, within each file from
//      the last byte to the first (a header's count after the records it
//      counts); they are synced at the next checkpoint (ActionJournal), and
//      until then the journal's records redo them;
//   3. after a replacement: the files synced, the replacements renamed into
//      place, the folder synced, the journal emptied (synced). Such a record
//      is alone in the journal (a checkpoint comes before it): an earlier
//      record replayed after the rename would write into the new file.
// A crash before 1 ends leaves the record torn or missing: the action never
// happened (the tables are untouched; a torn record is dropped). A crash
// after it leaves a whole record: the next start replays every whole record
// in order, so the action is then wholly in. Replaying is idempotent: every
// write is of absolute bytes at an absolute offset, and a rename whose
// source is gone was made (after its files were synced).
//
// The journal file is a log of records, one per committed action since the
// last checkpoint, from offset 0; it ends at the first record that is torn,
// of another epoch or out of sequence. The running program makes the file
// once with kJournalBytes of zeros and writes records in place; a
// checkpoint writes the empty-log mark over the first record (the records
// after it stay, stale). A record, integers little-endian:
//   OFFSET  SIZE  DESCRIPTION
//   0       8     magic "QORJNL02" (the format's version is its last two
//                 characters)
//   8       8     L, the record's length in bytes, this header and the
//                 checksum included
//   16      8     the folder's identity: the inode number of the working
//                 folder the journal was written in, or 0 on a file system
//                 whose inode numbers may change from one mount to the next
//                 (FAT, exFAT, network and FUSE file systems: not checked)
//   24      8     the epoch: how many checkpoints the running journal has
//                 made (records of an earlier epoch are stale)
//   32      8     the record's sequence number within its epoch, from 0
//   40      4     E, the number of entries
//   44      ...   E entries (below)
//   L-8     8     FNV-1a 64 checksum of bytes 0 .. L-9
// A file entry, the changes of one file:
//   0       1     'F'
//   1       2     N, the length of the file's name
//   3       N     the name: a table or memo file of the working folder, or
//                 its replacement, as a plain name ("savecart.dbf",
//                 "savecart.dbf.new"; see isJournalFileName)
//   3+N     8     the file's size before the action (on the disk)
//   11+N    8     the size its committed bytes are cut to first, or
//                 0xFFFFFFFFFFFFFFFF for no cut
//   19+N    8     the file's size once the changes are in
//   27+N    4     K, the number of extents
//   31+N    ...   K extents: offset (8), length M (4), M bytes
// A rename entry, a replacement taking its place (after every file entry):
//   0       1     'R'
//   1       2     N, 3 N bytes: the replacement's name (a plain name)
//   3+N     2     P, 5+N P bytes: the name it takes (a plain name)
// The empty-log mark, at offset 0 after a checkpoint:
//   0       8     "QOREPC02"
//   8       8     the epoch the next record starts
//   16      8     FNV-1a 64 checksum of bytes 0 .. 15
// A file that starts with zeros is an idle journal of epoch 0.
//
// Start-up trusts a journal only when a crash of this program in this
// folder could have left it; anything else is refused whole (nothing is
// replayed, the tables stay as they are, the program does not start):
//   - a name that is not a plain table, memo or replacement name;
//   - a record of another folder (its identity is not this folder's);
//   - a record of another moment: every file a record names must have a
//     size that some moment of the log could have left (its size before
//     the first record naming it, a cut, an extent's end or a size after
//     one of them: the table writes are not synced until the checkpoint,
//     so a power cut may keep any of them), and exist (or, for a
//     replacement, the name its rename gives it);
//   - a whole record of the log's epoch (or a later one) after the log's
//     end: the records are written one after the other, each synced
//     first, so a crash leaves nothing whole after a torn one;
//   - a record or mark of another version of this format.
// A torn or missing last record is what a crash leaves: that action never
// committed and is dropped.
//
// Errors: a write or sync that fails is DBFNTX/1011 naming the file; a
// refused journal is DBFNTX/1012 naming the journal, the lines under it
// saying why and what the owner can do.
//
// A write or sync that fails stops the running journal for good (see
// ActionJournal::failedCommit): the failed action is recorded whole (its
// record synced: the next start finishes it) or not at all (a record whose
// write or sync failed is unmade again, synced), never in pieces. From then
// on nothing is committed, checkpointed or removed: the journal stays for
// the next start, which redoes every record whose writes may not all have
// reached their files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "store/locked_file.h"

namespace qor::store {

inline constexpr const char* kJournalFileName = "qor.journal";

// One table or memo file of the program: its locked file holding writes,
// and a replacement (a large pack) that waits for the commit to take its name.
// What became of an action whose commit failed.
//   NotRecorded  nothing of it will ever reach the tables
//   Recorded     its record is synced: the next start finishes it
//   Unknown      its record's write or sync failed and it could not be
//                zeroed again: the next start finishes it if it reached the disk
enum class FailedCommit { NotRecorded, Recorded, Unknown };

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

// The journal of a working folder while the program runs: a log of the
// committed actions' records. A commit writes its record after the last
// one and syncs the journal (one sync per action), then writes the files
// without syncing them: until the next checkpoint the records redo them. A
// checkpoint syncs every file written since the last one and empties the
// log (its first record unmade, synced; a new epoch): when the next record
// would not fit in kJournalBytes, around an action with a replacement (a
// large pack: its files are synced before the rename), and at close() (shut-down),
// which also removes the journal and syncs the folder.
class ActionJournal {
public:
    static constexpr std::size_t kJournalBytes = 1 << 20;

    explicit ActionJournal(std::filesystem::path folder);
    // Closes; a failure is printed on standard error (call close() first to
    // handle it).
    ~ActionJournal();
    ActionJournal(const ActionJournal&) = delete;
    ActionJournal& operator=(const ActionJournal&) = delete;

    // Commits the pending changes of `files` as one action (steps 1-3 above).
    // Nothing at all, not even a sync, when none has any. A failure stops
    // the journal (failedCommit() says what became of the action); once
    // stopped, a commit with anything pending throws the failure again and
    // changes nothing.
    void commit(std::span<StoreFile* const> files);
    // A checkpoint, then the journal removed and the folder synced. Once
    // stopped (a failed commit, or a failed checkpoint here), only the
    // descriptors are closed: the journal stays for the next start.
    void close();
    // Set once a commit failed: what became of that action.
    std::optional<FailedCommit> failedCommit() const { return failedCommit_; }

private:
    struct Unsynced {
        int fd;  // our own read-only descriptor of the file
        std::string name;
    };
    void remember(const LockedFile& file);
    void syncFiles();
    void checkpoint();
    void commitSteps(std::span<StoreFile* const> files, FailedCommit& outcome);
    // Unmakes the record at `at` whose write or sync failed, synced; false
    // when that fails too.
    bool unmakeRecord(std::uint64_t at);
    void stop(const RuntimeError& error);
    void closeStopped();

    std::filesystem::path folder_;
    int fd_ = -1;
    std::uint64_t size_ = 0;            // the log's length
    std::uint64_t folderIdentity_ = 0;  // taken when the journal file is made
    std::uint64_t epoch_ = 0;
    std::uint64_t sequence_ = 0;
    std::optional<RuntimeError> stopped_;  // the failure that stopped it
    std::optional<FailedCommit> failedCommit_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, Unsynced> unsynced_;  // by device and inode
};

// One action in a folder without a running journal (a table used on its
// own): the journal made, used and removed.
void commitAction(const std::filesystem::path& folder, std::span<StoreFile* const> files);

// --- the journal's records, for the reader, recovery, check and fuzzing
struct JournalFileChanges {
    std::string name;
    std::optional<std::uint64_t> cutAt;
    std::uint64_t size = 0;
    std::vector<std::pair<std::uint64_t, std::string>> extents;
    std::uint64_t sizeBefore = 0;  // on the disk, before the action
};
struct JournalRename {
    std::string from;
    std::string to;
};
struct JournalContents {
    std::uint64_t folder = 0;  // the folder's identity (see above)
    std::uint64_t epoch = 0;
    std::uint64_t sequence = 0;
    std::vector<JournalFileChanges> files;
    std::vector<JournalRename> renames;
};
std::string encodeJournal(const JournalContents& contents);
// One record: nullopt for a torn or damaged one (see above); never throws.
std::optional<JournalContents> decodeJournal(std::string_view bytes);
// The whole records of a journal file's log, up to the first torn or
// damaged one (the action that never committed).
std::vector<JournalContents> decodeJournalRecords(std::string_view bytes);
// The empty-log mark a checkpoint writes at offset 0.
std::string encodeEmptyLog(std::uint64_t nextEpoch);

// True for a name a journal may carry: a plain name (no folder, no "..")
// of a table or memo file (".dbf", ".dbt", ".fpt", any case) or of its
// replacement (the same + ".new").
bool isJournalFileName(std::string_view name);
// The identity of `folder` that records carry (see above); 0 where it is
// not checked.
std::uint64_t folderIdentity(const std::filesystem::path& folder);

// What a journal is.
// None: no journal, or an idle one (no record in its log: what a kill
//   leaves between actions).
// Pending: whole records whose changes are not all in the files yet.
// Finished: whole records whose changes are all in the files already (a
//   kill between actions); the next start removes it.
// Torn: no whole record, only a torn one (an action that never committed).
// Refused: a journal no crash of this program in this folder leaves (see
//   above): the next start refuses it and replays nothing.
enum class JournalState { None, Pending, Finished, Torn, Refused };
struct JournalReading {
    JournalState state = JournalState::None;
    std::vector<std::string> why;                 // Refused: the reasons, in words
    std::vector<JournalContents> records;         // the log's whole records
    // A record of the log changes this table or its memo file.
    bool names(std::string_view tableFileName) const;
};

// What a journal's bytes are, judged on their own (no folder at hand: a
// journal inside a backup archive): None (idle), Pending (whole records:
// they would be replayed), or Refused (a name, version or damage no crash
// leaves, with why). Never Finished or Torn.
JournalReading journalBytesState(std::string_view bytes);
// What a working folder's journal is, every check made against the folder.
JournalReading readJournal(const std::filesystem::path& folder);
JournalState journalState(const std::filesystem::path& folder);
// The refusal as an error: DBFNTX/1012 naming the journal, the lines under
// it saying which file, why and what to do.
RuntimeError journalRefusedError(const std::filesystem::path& folder, const std::vector<std::string>& why);

// Finishes what a crash left: a whole journal is replayed into the files
// (then removed), a torn or idle one removed. Call before any table of the
// folder is opened, under the folder lock. Returns what it found; a refused
// journal changes nothing and is the error above.
JournalState finishPendingJournal(const std::filesystem::path& folder);

}  // namespace qor::store
