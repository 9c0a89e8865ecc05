// One open dBASE III table file with its memo file: the bytes layer under a
// work area. Usable on its own (qortool, fuzzing, tests) by path.
//
// Promises:
//  - The table file and its memo file hold an exclusive OS lock while the
//    Table lives; a second opening anywhere is refused (open() -> nullptr).
//  - The table is never read into memory whole. Records read in order (scans,
//    pack, index build, skipping) come through a 64 KiB block buffer; a jump
//    to a record elsewhere (key order, a grid page) reads it through a
//    read-only mapping of the record area, so neither way costs more than
//    the bytes it touches.
//  - An exclusive opening holds every write in memory until the action's
//    commit (store/journal.h): the disk keeps the last committed state, and
//    killing the process or cutting the power at any moment leaves each
//    action wholly in the files or wholly absent. Within the held changes an
//    appended record's bytes go first, the record count after; a memo text
//    goes to fresh blocks first, the pointer after.
//  - zap() and a pack that moves few bytes (a small table, or marked
//    records near the end) change the file in place: a cut of the file, the
//    records that move, the header, held for the commit like every other
//    write, so the action's journal record redoes them by itself. A larger
//    pack builds the new table beside the old one (synced) and the commit
//    renames it over the old one, with the lock held throughout. Either way
//    a crash leaves the old table or the new one, never a mix.
//  - Opening (exclusively) mends what another tool or a damaged header can
//    leave: bytes after the counted records (another program's append cut
//    short before its count was written, which dbfread would read as more
//    records) are first set aside whole in a table of their own beside it,
//    "<table>.past-count-YYYYMMDD.dbf" (the same header counting them; "-2",
//    "-3" ... when the name is taken), noted in error.log, and only then cut
//    off and the end mark put back; a table that is a link is refused
//    instead (DBFNTX/1012 with why), never cut through the link. A leftover
//    "*.new" of an interrupted pack or zap is removed, so every tool then
//    reads the same records.
//  - Writes reach the disk only at the commit: sync() for this table alone,
//    WorkAreas::commitAll for every table at the end of an operator action.
//  - Every write (append, record write-back, pack, zap) sets the header's
//    date of last update to today as the program's clock tells it.
//  - A read-only opening (qortool) takes a shared lock, writes nothing,
//    mends nothing, and reports what it finds (bytesPastRecords()).
//
// Errors: DBFNTX/1001 (missing table or memo file), /1012 (damaged header,
// descriptors, record area or memo block), /1010 and /1011 (OS read/write
// failures), /1004 (create).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "store/journal.h"
#include "store/locked_file.h"
#include "store/memo_file.h"
#include "store/table_format.h"

namespace qor::store {

class Table {
public:
    // Opens the table at `path`; `name` is how errors name it (the file name
    // the program passed, ".dbf" added). nullptr when the table or its memo
    // file is in use; throws for every other failure (a FIFO, a folder or a
    // device is DBFNTX/1001 at once). Exclusive openings mend (see above).
    // The memo file is the one beside the table (its extension changed),
    // or `memoPath` when given (a table checked where it is no file of a
    // folder, such as a backup held in memory).
    static std::unique_ptr<Table> open(const std::filesystem::path& path, std::string name,
                                       LockedFile::Access access = LockedFile::Access::Exclusive,
                                       const std::filesystem::path& memoPath = {});
    // Creates a new, empty table (and its empty memo file when memo is not
    // None). Never replaces a file: an existing one is DBFNTX/1004.
    static void create(const std::filesystem::path& path, MemoKind memo, const std::vector<FieldInfo>& fields);

    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const { return file_.file.displayName(); }
    const std::filesystem::path& path() const { return path_; }
    // This table's file is the one at `file` (the same file on the disk).
    bool isFile(const std::filesystem::path& file) const;
    const TableHeader& header() const { return header_; }
    const std::vector<FieldInfo>& fields() const { return header_.fields; }
    int fieldIndex(std::string_view fieldName) const;  // -1 when absent
    std::int64_t recordCount() const { return header_.recordCount; }
    std::size_t recordLength() const { return header_.recordLength; }
    std::size_t fieldOffset(int field) const { return header_.offsets[static_cast<std::size_t>(field)]; }
    const MemoFile* memo() const { return memo_.get(); }
    // How many bytes followed the counted records when the table was opened
    // (1 for the end mark alone; more after an interrupted append, which an
    // exclusive opening has cut off since).
    std::uint64_t bytesPastRecords() const { return bytesPastRecords_; }

    // Where the date of last update comes from (the system clock unless set).
    void setToday(std::function<Date()> today) { today_ = std::move(today); }
    // Commits this table's pending changes as one action of its own (see
    // store/journal.h). Nothing when nothing changed.
    void sync();
    // The files whose changes an action commits (the memo file, the table),
    // for WorkAreas::commitAll to commit several tables as one action.
    void storeFiles(std::vector<StoreFile*>& out);

    // The raw bytes of record `recno` (1..recordCount()), valid until the
    // next call on this table.
    std::string_view record(std::int64_t recno) const;
    // A hint that record `recno` will be read soon (no effect outside the
    // table or before the first jump has mapped the file).
    void prefetch(std::int64_t recno) const;
    // The stored text of one field within a record's bytes.
    std::string_view storedField(std::string_view recordBytes, int field) const;
    // The value of one field within a record's bytes (memo text read from
    // the memo file).
    Value value(std::string_view recordBytes, int field) const;
    // The text a memo pointer leads to; /1012 for a pointer that is no
    // block number or lies past the memo file's end.
    std::string memoText(std::string_view pointer) const;
    // Stores a memo text in fresh blocks and returns its pointer text.
    std::string storeMemo(std::string_view text);
    // A record with the live mark and every field blank.
    std::string blankRecord() const;

    void writeRecord(std::int64_t recno, std::string_view bytes);
    // Adds a record at the end; returns its number.
    std::int64_t appendRecord(std::string_view bytes);
    // Removes the marked records, keeping the order of the others; returns
    // the numbers the removed ones had, ascending.
    std::vector<std::int64_t> pack();
    // Removes every record and empties the memo file.
    void zap();
    // Counts the changes to the records (writes, appends, packs, zaps), so
    // something kept beside the table (the index) can tell it still matches.
    std::int64_t changeCount() const { return changes_; }
    // Reads every record in order, calling visit(recno, bytes); on the way
    // it notes which records are marked deleted, which the table then keeps
    // up to date, so a later pack need not read the table to find them.
    template <class Visit>
    void scan(Visit visit) const
    {
        std::set<std::int64_t> marked;
        for (std::int64_t recno = 1; recno <= recordCount(); ++recno) {
            const std::string_view bytes = record(recno);
            if (bytes.front() == kDeletedMark)
                marked.insert(marked.end(), recno);
            visit(recno, bytes);
        }
        marked_ = std::move(marked);
    }

private:
    Table(LockedFile file, std::filesystem::path path, TableHeader header, std::string headerBytes,
          std::unique_ptr<MemoFile> memo);
    std::uint64_t offsetOf(std::int64_t recno) const;
    // Cuts the file after the counted records (ending at `end`) and puts
    // the end mark back.
    void setAsideUncounted(std::uint64_t end, std::uint64_t size);
    std::string setAside(const std::string& past) const;  // the set-aside table's name
    void stampToday();                                    // the header date, when it is not today's already
    std::uint64_t committedSize() const;                  // the table file's bytes on the disk
    // Builds a new table beside this one from the records `keep` accepts
    // and swaps it in.
    template <class Keep>
    void rewrite(Keep keep);
    // The records from `first` on, but the removed ones, moved down in
    // place; `kept` records are left.
    void packInPlace(std::int64_t first, const std::vector<std::int64_t>& removed);
    void dropReadCaches();

    StoreFile file_;
    std::filesystem::path path_;
    TableHeader header_;
    std::string headerBytes_;  // as read, so a rewrite keeps every byte of it
    std::unique_ptr<MemoFile> memo_;
    std::uint64_t bytesPastRecords_ = 0;
    std::function<Date()> today_;
    std::int64_t changes_ = 0;
    // The records marked deleted, once a scan has seen them all.
    mutable std::optional<std::set<std::int64_t>> marked_;

    // The block buffer: whole records blockFirst_ .. + blockCount_ - 1.
    mutable std::vector<char> block_;
    mutable FileMapping map_;   // the committed records up to some count, for jumps
    mutable std::string jump_;  // a record read by a jump over held changes
    mutable std::int64_t lastRead_ = 0;
    mutable std::int64_t blockFirst_ = 0;
    mutable std::int64_t blockCount_ = 0;
};

}  // namespace qor::store
