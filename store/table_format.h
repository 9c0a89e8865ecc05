// The dBASE III table file format as this store reads and writes it.
//
// File layout (integers little-endian):
//
//   OFFSET  SIZE  DESCRIPTION
//   0       1     version: 0x03 no memo, 0x83 dBASE III memo (.dbt),
//                 0xF5 FoxPro memo (.fpt); any other value is rejected
//   1       3     date of last update: year - 1900, month, day
//   4       4     record count
//   8       2     header length: 32 + 32 * fields + 1, or more (FoxPro
//                 writers reserve room after the terminator)
//   10      2     record length: 1 (deletion mark) + the sum of field widths
//   12      17    reserved
//   29      1     language driver: 0x03 Windows-1252, written into new
//                 tables so other dBASE tools decode their text; never
//                 read (all text is Windows-1252, whatever it says)
//   30      2     reserved
//   32      32*n  field descriptors:
//                   +0  11  name, NUL-padded, 1 to 10 characters
//                   +11 1   type C, N, D, L or M
//                   +12 4   reserved (some writers put the field offset here)
//                   +16 1   width
//                   +17 1   decimals (numeric fields)
//                   +18 14  reserved
//   32+32n  1     descriptor terminator 0x0D
//   header  rec*  records, each: deletion mark (" " live, "*" marked), then
//                 the fields' stored text in descriptor order
//   end     1     0x1A end-of-file mark (optional when reading)
//
// The record count is believed only when the records it claims fit in the
// file; a file longer than that (an append interrupted before its count was
// written) is read as holding exactly `record count` records. Other readers
// (dbfread) read on to the end mark and would see one more record, so the
// program's opening cuts such bytes off (see Table::open).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/date.h"
#include "store/field.h"

namespace qor::store {

inline constexpr std::size_t kHeaderPrefixSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kCountOffset = 4;
inline constexpr std::size_t kLanguageDriverOffset = 29;
inline constexpr char kWindows1252Driver = 0x03;
inline constexpr char kDescriptorEnd = 0x0D;
inline constexpr char kEndOfFileMark = 0x1A;
inline constexpr char kLiveMark = ' ';
inline constexpr char kDeletedMark = '*';
inline constexpr std::size_t kMaxFieldNameLength = 10;
inline constexpr std::size_t kMemoPointerWidth = 10;
inline constexpr int kMaxNumericWidth = 20;

enum class MemoKind { None, Dbt, Fpt };

struct TableHeader {
    std::uint8_t version = 0x03;
    MemoKind memo = MemoKind::None;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<FieldInfo> fields;
    std::vector<std::size_t> offsets;  // each field's offset within a record
};

std::optional<MemoKind> memoKindOfVersion(std::uint8_t version);
std::uint8_t versionOfMemoKind(MemoKind kind);
const char* memoExtension(MemoKind kind);  // ".dbt", ".fpt", or "" for none

struct HeaderReading {
    std::optional<TableHeader> header;
    std::string problem;  // what is wrong, when header is empty
};

// Reads the header of a table file from its first bytes (at least the whole
// header, or the whole file when it is shorter). Checks the version byte,
// header and record lengths against the descriptors, the terminator, each
// field's type and width, and that the counted records fit in `fileSize`.
HeaderReading readHeader(std::span<const char> bytes, std::uint64_t fileSize);

// The header bytes of a new, empty table with these fields, marked as
// Windows-1252 text.
std::string makeHeader(MemoKind memo, const std::vector<FieldInfo>& fields);

// Patches the record count and the date of last update into header bytes
// 1..7.
void stampHeader(std::span<char> firstEightBytes, std::uint32_t recordCount, const Date& today);
// Patches the date of last update into header bytes 1..3; true when they
// changed.
bool stampDate(std::span<char> firstFourBytes, const Date& today);

}  // namespace qor::store
