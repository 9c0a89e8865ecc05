// A table's memo file: the texts of its memo fields, in numbered blocks.
//
// dBASE III (.dbt, table version 0x83), integers little-endian:
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       508   reserved (the header fills block 0)
//   512*n   ...   the text of memo n, ended by 0x1A 0x1A, padded to 512
// A text is read up to its first 0x1A (or the end of the file).
//
// FoxPro (.fpt, table version 0xF5), integers big-endian:
//   OFFSET  SIZE  DESCRIPTION
//   0       4     next free block number
//   4       2     reserved
//   6       2     block size in bytes
//   8       504   reserved (the header fills the first 512 bytes)
//   size*n  4     block type (1 = text)
//           4     text length
//           len   the text, then padding to the block size
//
// Writing never touches a block in use: a new text goes to fresh blocks at
// the end of the file, then the next-free number is updated, then (by the
// caller) the record's pointer. An interrupted write leaves the old text in
// place. Blocks of replaced texts are not reused; a zap empties the file.
//
// Reading checks every block number and length against the file's size: a
// pointer past the end is DBFNTX/1012 naming the memo file, never a crash or
// an allocation larger than the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "store/journal.h"
#include "store/locked_file.h"
#include "store/table_format.h"

namespace qor::store {

class MemoFile {
public:
    // Opens and locks the memo file (read-write and exclusive, or read-only
    // and shared; see LockedFile); nullptr when it is in use. A missing or
    // unopenable file is DBFNTX/1001 naming it; a damaged header /1012.
    static std::unique_ptr<MemoFile> open(const std::filesystem::path& path, std::string displayName, MemoKind kind,
                                          LockedFile::Access access = LockedFile::Access::Exclusive);
    // Writes an empty memo file; fails (DBFNTX/1004) when the file exists.
    static void create(const std::filesystem::path& path, MemoKind kind);
    // The bytes of an empty memo file of this kind.
    static std::string emptyFileBytes(MemoKind kind);

    MemoKind kind() const { return kind_; }
    const std::string& displayName() const { return file_.file.displayName(); }

    // The text in block `block` (block 0: no memo, empty text).
    std::string read(std::uint32_t block) const;
    // Stores the text in fresh blocks and returns the first block number
    // (0 for the empty text, which needs no block).
    std::uint32_t write(std::string_view text);
    // Replaces the file by an empty one, keeping the lock: when writes are
    // held, a cut and the empty file's bytes that the commit's journal
    // record redoes; at once (atomically, beside and renamed) otherwise.
    void replaceWithEmpty();
    // From now on writes wait for the action's commit (see store/journal.h).
    void holdWrites() { file_.file.holdWrites(); }
    StoreFile& storeFile() { return file_; }
    const StoreFile& storeFile() const { return file_; }
    const std::filesystem::path& path() const { return path_; }

private:
    MemoFile(LockedFile file, std::filesystem::path path, MemoKind kind, std::uint32_t blockSize);
    std::uint64_t freshBlock() const;  // the first block past every used one

    StoreFile file_;
    std::filesystem::path path_;
    MemoKind kind_;
    std::uint32_t blockSize_;
};

}  // namespace qor::store
