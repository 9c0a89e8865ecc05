// The customer-name index: one key per record of a table, the stored text of
// one character field, in ascending byte order, equal keys in record-number
// order. It is kept in memory as the keys in record order plus the record
// numbers in key order, and saved to its file ("customers.ntx") when built
// and when the table closes after a key changed.
//
// Index file layout (integers little-endian):
//   OFFSET  SIZE  DESCRIPTION
//   0       8     magic "QORNTX\r\n" (the line end catches text-mode damage)
//   8       4     format version (1)
//   12      4     key length in bytes (the key field's width)
//   16      4     record count of the table when written
//   20      2     length of the key text (the description, e.g. "customer")
//   22      2     length of the key field's name
//   24      ...   the key text, then the key field's name
//   then, per record in key order: record number (4), key (key length)
//
// A saved index is trusted only when it provably belongs to the table as it
// is now (another dBASE tool may have edited the table since it was saved):
// the keys are read from the table, and the saved order must be a
// permutation of the records, sorted under those keys. load() checks every
// number against the file's size and the table (key field, width, record
// count), then the order: a damaged or stale index is DBFNTX/1012 naming the
// index file, an unreadable one /1003. build() takes the saved order when it
// fits and sorts otherwise; either way the keys in memory are the table's.
//
// The index follows the table: the work area updates it at every append and
// key change and tells it so (followed()); while nothing else changed the
// table since, rebuild() has nothing to read or sort, and a pack renumbers
// it in one pass (dropRecords()).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::store {

class Table;

class KeyIndex {
public:
    // Reads the key of every record in one pass; takes the order of the
    // index file already there when it fits those keys (then isModified() is
    // false when the file holds exactly this index), else sorts. keyField
    // must be a field of the table.
    static std::unique_ptr<KeyIndex> build(const Table& table, int keyField, std::string keyText,
                                           std::filesystem::path file, std::string fileName);
    static std::unique_ptr<KeyIndex> load(const Table& table, std::filesystem::path file, std::string fileName);
    // Writes the file (beside, then renamed over); DBFNTX/1006 on failure.
    void save();
    // The file is still the one this index was saved as or read from (same
    // file, size and time of change), so attaching it again may take this
    // index as it is.
    bool fileUnchanged() const;

    const std::string& fileName() const { return fileName_; }
    const std::string& keyText() const { return keyText_; }
    int keyField() const { return keyField_; }
    std::size_t keyLength() const { return keyLength_; }
    bool isModified() const { return modified_; }
    std::int64_t size() const { return static_cast<std::int64_t>(order_.size()); }

    // The record at a position in key order (0-based); 0 outside.
    std::int64_t recnoAt(std::int64_t position) const;
    // The position of a record in key order; -1 outside.
    std::int64_t positionOf(std::int64_t recno) const;
    // The first position whose key begins with `text` (cut to the key
    // length); -1 when none does. Empty text finds the first key.
    std::int64_t seek(std::string_view text) const;
    std::string_view keyOf(std::int64_t recno) const;

    // Keeps the order when a record's key changes or a record is added.
    void setKey(std::int64_t recno, std::string_view key);
    void append(std::string_view key);  // the record after the last
    // The index holds the table's keys as the table is now (the caller
    // changed both in step).
    void followed(const Table& table);
    bool follows(const Table& table) const;
    // Brings the index to the table's keys (pack, zap, rebuild): nothing to
    // do when it follows the table; else the keys read again, and sorted
    // only when the order no longer fits them.
    void rebuild(const Table& table);
    // A pack removed these records (ascending numbers) from a table this
    // index followed: their entries go and the others are renumbered, in
    // one pass, and the index follows the packed table.
    void dropRecords(const std::vector<std::int64_t>& removed, const Table& table);

private:
    KeyIndex() = default;
    bool less(std::uint32_t a, std::uint32_t b) const;
    void sortAll();
    std::string normalised(std::string_view key) const;
    void readKeys(const Table& table);  // keys_ from the table, record order
    // True when order_ (a permutation of the records) is in key order.
    bool orderFits() const;
    void noteFile();  // remembers the file's identity (fileUnchanged)
    enum class Saved { Missing, Damaged, Stale, Fits };
    // Reads the order of the saved file into order_ and checks it against
    // keys_ (read from `table` first); `sameKeys` tells whether the file's
    // keys are exactly keys_. Missing sets `osError`.
    Saved readSaved(const Table& table, bool& sameKeys, int& osError);

    std::filesystem::path file_;
    std::string fileName_;
    std::string keyText_;
    std::string keyFieldName_;
    int keyField_ = 0;
    std::size_t keyLength_ = 0;
    std::string keys_;                  // keyLength_ bytes per record, record order
    std::vector<std::uint32_t> order_;  // record numbers in key order
    // recno-1 -> position, made only once positionOf() has been asked often
    // since the order last changed (below that, a binary search answers).
    static constexpr std::int64_t kLookupsBeforeMap = 64;
    mutable std::vector<std::uint32_t> positions_;
    mutable bool positionsStale_ = true;
    mutable std::int64_t lookupsSinceStale_ = 0;
    void markPositionsStale()
    {
        positionsStale_ = true;
        lookupsSinceStale_ = 0;
    }
    bool modified_ = false;
    // The table's change count when the index last matched it; -1: unknown.
    std::int64_t followedChange_ = -1;
    struct FileIdentity {
        std::uint64_t device, inode, size;
        std::int64_t changedSeconds, changedNanoseconds;
        bool operator==(const FileIdentity&) const = default;
    };
    std::optional<FileIdentity> fileIdentity_;
};

}  // namespace qor::store
