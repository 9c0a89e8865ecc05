/*
 * Converts between the raw header bytes of a table file and TableHeader, and keeps the header's
 * date and record count current. readHeader refuses a header at the first rule it breaks, so a
 * returned TableHeader has passed every check here and its offsets can be used to cut records into
 * fields. makeHeader writes the same byte positions that readHeader reads, so a change to one
 * needs the same change in the other. The stamping functions touch only the first eight bytes and
 * leave the version byte alone.
 */
#include "store/table_format.h"

#include <cstring>
#include <set>

#include "core/clock.h"
#include "core/names.h"

namespace qor::store {
namespace {

// Least significant byte first: 2C 01 00 00 gives 300. Going through unsigned char stops a byte of
// 0x80 or more from being sign-extended over the others. The caller must know that four bytes
// follow `at`.
std::uint32_t u32At(std::span<const char> b, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t u16At(std::span<const char> b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void putU32(std::span<char> b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putU16(std::span<char> b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Why a field's type and width cannot be, or empty when they can.
std::string fieldProblem(const FieldInfo& f)
{
    switch (f.type) {
        case FieldType::Character:
            return f.width >= 1 ? "" : "character field of width 0";
        case FieldType::Numeric:
            if (f.width < 1 || f.width > kMaxNumericWidth)
                return "numeric field width out of range";
            // The decimal point takes a place of its own, so decimals must stay below the width:
            // width 5 allows 4 decimals, not 5. Zero decimals need no point and fit any width.
            if (f.decimals < 0 || (f.decimals > 0 && f.decimals >= f.width))
                return "numeric field decimals do not fit its width";
            return "";
        case FieldType::Date:
            return f.width == 8 ? "" : "date field not 8 wide";
        case FieldType::Logical:
            return f.width == 1 ? "" : "logical field not 1 wide";
        case FieldType::Memo:
            return f.width == static_cast<int>(kMemoPointerWidth) ? "" : "memo field not 10 wide";
    }
    return "unknown field type";
}

// Must be asked before a stored byte is cast to FieldType, whose values are these letters.
bool isKnownType(char c)
{
    return c == 'C' || c == 'N' || c == 'D' || c == 'L' || c == 'M';
}

HeaderReading problem(std::string text)
{
    return HeaderReading{std::nullopt, std::move(text)};
}

}  // namespace

// The version byte alone tells which memo file belongs to the table. An unlisted version gives
// nullopt, and readHeader then refuses the table.
std::optional<MemoKind> memoKindOfVersion(std::uint8_t version)
{
    switch (version) {
        case 0x03:
            return MemoKind::None;
        case 0x83:
            return MemoKind::Dbt;
        case 0xF5:
            return MemoKind::Fpt;
        default:
            return std::nullopt;
    }
}

// The inverse of memoKindOfVersion; the two must keep the same pairs, or a table made here would
// be read back with another memo kind.
std::uint8_t versionOfMemoKind(MemoKind kind)
{
    switch (kind) {
        case MemoKind::Dbt:
            return 0x83;
        case MemoKind::Fpt:
            return 0xF5;
        case MemoKind::None:
            break;
    }
    return 0x03;
}

const char* memoExtension(MemoKind kind)
{
    switch (kind) {
        case MemoKind::Dbt:
            return ".dbt";
        case MemoKind::Fpt:
            return ".fpt";
        case MemoKind::None:
            break;
    }
    return "";
}

HeaderReading readHeader(std::span<const char> bytes, std::uint64_t fileSize)
{
    if (bytes.size() < kHeaderPrefixSize)
        return problem("file shorter than the 32-byte header");
    TableHeader h;
    h.version = static_cast<std::uint8_t>(bytes[0]);
    const auto memo = memoKindOfVersion(h.version);
    if (!memo)
        return problem("unknown version byte");
    h.memo = *memo;
    h.recordCount = u32At(bytes, 4);
    h.headerLength = u16At(bytes, 8);
    h.recordLength = u16At(bytes, 10);
    // The least possible header is the 32-byte prefix and the descriptor end byte.
    if (h.headerLength < kHeaderPrefixSize + 1)
        return problem("header length too small");
    // The caller may pass only the start of the file, so the length is held against both sizes.
    // The second test keeps every read in the loop below inside `bytes`.
    if (h.headerLength > fileSize || h.headerLength > bytes.size())
        return problem("header longer than the file");

    std::size_t at = kHeaderPrefixSize;
    // Starts at 1 because the deletion mark is a record's first byte.
    std::size_t recordLength = 1;
    std::set<std::string> names;
    bool sawMemoField = false;
    while (true) {
        if (at >= h.headerLength)
            return problem("field descriptors not terminated by 0x0D");
        if (bytes[at] == kDescriptorEnd)
            break;
        if (at + kDescriptorSize > h.headerLength)
            return problem("field descriptor cut short");
        const char* d = bytes.data() + at;
        FieldInfo f;
        std::size_t nameLength = 0;
        // The name has 11 bytes and ends at a zero. If none is found the length comes out as 11,
        // which the next test refuses.
        while (nameLength < 11 && d[nameLength] != '\0')
            ++nameLength;
        if (nameLength == 0 || nameLength > kMaxFieldNameLength)
            return problem("field name empty or longer than 10 characters");
        // Upper-cased before the duplicate test, so "Name" and "NAME" count as the same field.
        f.name = upperCased(std::string_view(d, nameLength));
        if (!isKnownType(d[11]))
            return problem("field " + f.name + " has an unknown type");
        f.type = static_cast<FieldType>(d[11]);
        f.width = static_cast<unsigned char>(d[16]);
        f.decimals = f.type == FieldType::Numeric ? static_cast<unsigned char>(d[17]) : 0;
        if (const std::string why = fieldProblem(f); !why.empty())
            return problem("field " + f.name + ": " + why);
        if (!names.insert(f.name).second)
            return problem("field " + f.name + " appears twice");
        sawMemoField = sawMemoField || f.type == FieldType::Memo;
        // The offset is taken before the width is added: fields of width 10 and 8 start at 1 and
        // 11, and the record length becomes 19.
        h.offsets.push_back(recordLength);
        recordLength += static_cast<std::size_t>(f.width);
        h.fields.push_back(std::move(f));
        at += kDescriptorSize;
    }
    if (h.fields.empty())
        return problem("table without fields");
    if (recordLength != h.recordLength)
        return problem("record length disagrees with the field widths");
    if (sawMemoField && h.memo == MemoKind::None)
        return problem("memo field in a table without a memo file");
    // Widened to 64 bits before multiplying, since a 32-bit count times the record length could
    // wrap and pass the test. A header of 97 bytes with 3 records of 19 needs 154 bytes. A longer
    // file is accepted, as the end mark and uncounted records may follow.
    const std::uint64_t needed =
        static_cast<std::uint64_t>(h.headerLength) + static_cast<std::uint64_t>(h.recordCount) * h.recordLength;
    if (needed > fileSize)
        return problem("record count larger than the file holds");
    return HeaderReading{std::move(h), ""};
}

// Does no checking of its own: the fields must already be valid, with widths that fit one byte and
// totals that fit 16 bits. Two fields give 32 + 2 * 32 + 1 = 97 bytes.
std::string makeHeader(MemoKind memo, const std::vector<FieldInfo>& fields)
{
    const std::size_t length = kHeaderPrefixSize + kDescriptorSize * fields.size() + 1;
    std::string bytes(length, '\0');
    std::span<char> b(bytes);
    b[0] = static_cast<char>(versionOfMemoKind(memo));
    b[kLanguageDriverOffset] = kWindows1252Driver;
    std::size_t recordLength = 1;
    std::size_t at = kHeaderPrefixSize;
    for (const FieldInfo& f : fields) {
        // Copies at most 10 characters, so the eleventh name byte stays zero and readHeader finds
        // the name's end.
        std::memcpy(bytes.data() + at, f.name.data(), std::min(f.name.size(), kMaxFieldNameLength));
        b[at + 11] = static_cast<char>(f.type);
        b[at + 16] = static_cast<char>(f.width);
        b[at + 17] = static_cast<char>(f.type == FieldType::Numeric ? f.decimals : 0);
        recordLength += static_cast<std::size_t>(f.width);
        at += kDescriptorSize;
    }
    b[at] = kDescriptorEnd;
    putU16(b, 8, static_cast<std::uint16_t>(length));
    putU16(b, 10, static_cast<std::uint16_t>(recordLength));
    stampHeader(b.first(8), 0, Clock().now().date);
    return bytes;
}

// The count goes to bytes 4 to 7, directly after the date. It is written even when the date was
// already today's, so stampDate's answer is not needed.
void stampHeader(std::span<char> firstEightBytes, std::uint32_t recordCount, const Date& today)
{
    stampDate(firstEightBytes.first(4), today);
    putU32(firstEightBytes, kCountOffset, recordCount);
}

// Returns whether the bytes changed, so a caller can tell that a header already carries today's
// date. The year is stored as one byte counted from 1900: 5 March 2024 becomes 124, 3, 5 in bytes
// 1 to 3.
bool stampDate(std::span<char> firstFourBytes, const Date& today)
{
    const char stamp[3] = {static_cast<char>((today.year() - 1900) & 0xFF), static_cast<char>(today.month()),
                           static_cast<char>(today.day())};
    if (std::memcmp(firstFourBytes.data() + 1, stamp, 3) == 0)
        return false;
    std::memcpy(firstFourBytes.data() + 1, stamp, 3);
    return true;
}

}  // namespace qor::store
