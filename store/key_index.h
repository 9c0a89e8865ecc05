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
// load() checks every number against the file's size, the table (key field,
// width, record count) and the order of the entries: a damaged or stale
// index is DBFNTX/1012 naming the index file, an unreadable one /1003.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qor::store {

class Table;

class KeyIndex {
public:
    // Reads the key of every record in one pass and sorts. keyField must be
    // a field of the table.
    static std::unique_ptr<KeyIndex> build(const Table& table, int keyField, std::string keyText,
                                           std::filesystem::path file, std::string fileName);
    static std::unique_ptr<KeyIndex> load(const Table& table, std::filesystem::path file, std::string fileName);
    // Writes the file (beside, then renamed over); DBFNTX/1006 on failure.
    void save();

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
    // Starts over from the table (pack, zap, rebuild).
    void rebuild(const Table& table);

private:
    KeyIndex() = default;
    bool less(std::uint32_t a, std::uint32_t b) const;
    void sortAll();
    std::string normalised(std::string_view key) const;

    std::filesystem::path file_;
    std::string fileName_;
    std::string keyText_;
    std::string keyFieldName_;
    int keyField_ = 0;
    std::size_t keyLength_ = 0;
    std::string keys_;                              // keyLength_ bytes per record, record order
    std::vector<std::uint32_t> order_;              // record numbers in key order
    mutable std::vector<std::uint32_t> positions_;  // recno-1 -> position, rebuilt lazily
    mutable bool positionsStale_ = true;
    bool modified_ = false;
};

}  // namespace qor::store
