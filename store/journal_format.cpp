// Encoding and decoding the journal's records (store/journal.h's format
// table), and the names a record may carry.
#include "store/journal_format.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "store/errors.h"
#include "store/journal.h"
#include "store/locked_file.h"

namespace qor::store {

namespace journal_format {

// XORs a byte in, then multiplies, with unsigned wraparound as the modulus. Encoding and checking
// both rely on it, so a change here makes journals already on disk fail their checksum.
std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Without the cast, a byte of 0x80 or more could sign-extend where char is signed and flip
        // the upper bits of the hash as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Puts the byte at offset + i into bits 8*i and up, so the bytes 34 12 read as 0x1234. A range
// outside the text gives 0, which looks like a stored zero, so callers check lengths first. A size
// above 8 would shift too far.
std::uint64_t readLe(std::string_view bytes, std::size_t offset, std::size_t size)
{
    // Subtracting after the offset test avoids offset + size, which could wrap.
    if (offset > bytes.size() || bytes.size() - offset < size)
        return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return v;
}

std::optional<std::uint64_t> decodeEmptyLog(std::string_view bytes)
{
    if (bytes.size() < kEmptyLogSize || bytes.substr(0, kEmptyLogMagic.size()) != kEmptyLogMagic ||
        readLe(bytes, 16, 8) != fnv1a(bytes.substr(0, 16)))
        return std::nullopt;
    return readLe(bytes, 8, 8);
}

// Looks at the front of the bytes and ignores what follows the record, so it can be called on the
// remainder of a log. 0 means no whole record starts here.
std::size_t wholeRecordLength(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize + kChecksumSize || bytes.substr(0, kRecordMagic.size()) != kRecordMagic)
        return 0;
    const std::uint64_t length = readLe(bytes, 8, 8);
    // The stored length is bounded on both sides before use: the lower bound keeps n -
    // kChecksumSize from wrapping, the upper one keeps the reads inside the bytes.
    if (length < kHeaderSize + kChecksumSize || length > bytes.size())
        return 0;
    const auto n = static_cast<std::size_t>(length);
    if (readLe(bytes, n - kChecksumSize, 8) != fnv1a(bytes.substr(0, n - kChecksumSize)))
        return 0;
    return n;
}

// A journal already gone counts as removed, and the folder is synced in that case too, so an
// earlier unlink not yet on the disk becomes durable.
void removeJournal(const std::filesystem::path& folder)
{
    const std::filesystem::path journal = folder / kJournalFileName;
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT)
        throw writeError(kJournalFileName, errno);
    syncFolder(folder);
}

}  // namespace journal_format

using namespace journal_format;

namespace {

constexpr std::uint64_t kNoCut = ~std::uint64_t{0};
constexpr char kFileEntry = 'F';
constexpr char kRenameEntry = 'R';

// Appends the low byte first and silently drops bits beyond size bytes; the caller picks a size
// that holds the value.
void putLe(std::string& out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Two bytes hold lengths up to 65535; names accepted by isJournalFileName stay far below that.
void putName(std::string& out, const std::string& name)
{
    putLe(out, name.size(), 2);
    out += name;
}

// Reads little-endian fields off the front of a span; any read past the end
// marks the reader failed (and gives 0 / empty).
struct Reader {
    std::string_view rest;
    bool failed = false;

    // A short read empties rest, so later reads of one byte or more fail too, and failed is never
    // cleared. Callers can therefore read several fields in a row and test it afterwards.
    std::uint64_t le(std::size_t size)
    {
        if (rest.size() < size) {
            failed = true;
            rest = {};
            return 0;
        }
        const std::uint64_t v = readLe(rest, 0, size);
        rest.remove_prefix(size);
        return v;
    }
    // The result points into the caller's buffer and must be copied to outlive it. The size is
    // compared in 64 bits before it is narrowed.
    std::string_view bytes(std::uint64_t size)
    {
        if (rest.size() < size) {
            failed = true;
            rest = {};
            return {};
        }
        std::string_view v = rest.substr(0, static_cast<std::size_t>(size));
        rest.remove_prefix(static_cast<std::size_t>(size));
        return v;
    }
};

// Lowers the characters of s but not those of tail, so tail must be given in lower case.
bool endsWithNoCase(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char t, char c) { return t == std::tolower(static_cast<unsigned char>(c)); });
}

}  // namespace

bool isJournalFileName(std::string_view name)
{
    // Dropped once: "a.dbf.new" is judged as "a.dbf", while "a.dbf.new.new" leaves "a.dbf.new" and
    // is refused. The length limits below apply to what remains.
    if (endsWithNoCase(name, ".new"))
        name.remove_suffix(4);
    // A plain name: something before the extension, no folder part, no
    // control character; "." first would make "..dbf" or a hidden file.
    if (name.size() < 5 || name.size() > 250 || name.front() == '.')
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return endsWithNoCase(name, ".dbf") || endsWithNoCase(name, ".dbt") || endsWithNoCase(name, ".fpt");
}

std::uint64_t folderIdentity(const std::filesystem::path& folder)
{
    // File systems that make inode numbers up when a file is first looked
    // at (FAT, exFAT), or whose numbers come from elsewhere (network
    // shares, FUSE, overlays): the number may differ after a restart, so
    // it is not checked there.
    constexpr long kUnstable[] = {0x4d44, 0x2011BAB0, 0x65735546, 0x517B, 0xFE534D42, 0xFF534D42, 0x794c7630};
    struct statfs fs {};
    struct stat info {};
    const std::filesystem::path at = folder.empty() ? "." : folder;
    // A failed lookup gives 0 as well, the value that means the identity is not checked.
    if (::statfs(at.c_str(), &fs) != 0 || ::stat(at.c_str(), &info) != 0)
        return 0;
    for (const long type : kUnstable)
        if (static_cast<long>(fs.f_type) == type)
            return 0;
    return static_cast<std::uint64_t>(info.st_ino);
}

std::string encodeEmptyLog(std::uint64_t nextEpoch)
{
    std::string out(kEmptyLogMagic);
    putLe(out, nextEpoch, 8);
    putLe(out, fnv1a(out), 8);
    return out;
}

// Builds the record front to back with a zero length, then patches the length and appends the
// checksum. That order matters because the checksum covers the length bytes.
std::string encodeJournal(const JournalContents& contents)
{
    std::string out(kRecordMagic);
    putLe(out, 0, 8);  // the length, filled in below
    putLe(out, contents.folder, 8);
    putLe(out, contents.epoch, 8);
    putLe(out, contents.sequence, 8);
    putLe(out, contents.files.size() + contents.renames.size(), 4);
    for (const JournalFileChanges& f : contents.files) {
        out.push_back(kFileEntry);
        putName(out, f.name);
        putLe(out, f.sizeBefore, 8);
        // An absent cut is stored as kNoCut and decodeJournal turns it back into an empty cutAt,
        // so a cut to 0 bytes stays distinct from no cut.
        putLe(out, f.cutAt.value_or(kNoCut), 8);
        putLe(out, f.size, 8);
        putLe(out, f.extents.size(), 4);
        for (const auto& [offset, bytes] : f.extents) {
            putLe(out, offset, 8);
            putLe(out, bytes.size(), 4);
            out += bytes;
        }
    }
    for (const JournalRename& r : contents.renames) {
        out.push_back(kRenameEntry);
        putName(out, r.from);
        putName(out, r.to);
    }
    // Counts the checksum not yet appended. One file "a.dbf" with a single 10-byte extent: 44
    // header + 36 entry + 22 extent + 8 checksum = 110.
    const std::uint64_t length = out.size() + kChecksumSize;
    for (int i = 0; i < 8; ++i)
        out[8 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    putLe(out, fnv1a(out), 8);
    return out;
}

// Takes exactly one record with nothing after it. The checksum is verified first, yet the entries
// are still parsed defensively, since a matching checksum does not prove the counts and lengths
// inside agree.
std::optional<JournalContents> decodeJournal(std::string_view bytes)
{
    // Empty input needs its own test: wholeRecordLength gives 0 for it, which equals its size.
    if (wholeRecordLength(bytes) != bytes.size() || bytes.empty())
        return std::nullopt;
    // Starts after the magic and length, already verified, and stops before the checksum, so no
    // entry can read into it.
    Reader r{bytes.substr(16, bytes.size() - 16 - kChecksumSize)};
    JournalContents contents;
    contents.folder = r.le(8);
    contents.epoch = r.le(8);
    contents.sequence = r.le(8);
    const std::uint64_t entries = r.le(4);
    // The failed test ends the loop at the first short read, so a huge entry count costs no more
    // than the bytes present.
    for (std::uint64_t e = 0; e < entries && !r.failed; ++e) {
        const std::string_view kind = r.bytes(1);
        if (r.failed)
            break;
        if (kind[0] == kFileEntry) {
            JournalFileChanges f;
            f.name = std::string(r.bytes(r.le(2)));
            f.sizeBefore = r.le(8);
            const std::uint64_t cut = r.le(8);
            if (cut != kNoCut)
                f.cutAt = cut;
            f.size = r.le(8);
            const std::uint64_t extents = r.le(4);
            for (std::uint64_t x = 0; x < extents && !r.failed; ++x) {
                const std::uint64_t offset = r.le(8);
                const std::string_view data = r.bytes(r.le(4));
                if (!r.failed)
                    f.extents.emplace_back(offset, std::string(data));
            }
            // A name read past the end is empty too, so this also catches a cut-off entry.
            if (f.name.empty())
                return std::nullopt;
            contents.files.push_back(std::move(f));
        } else if (kind[0] == kRenameEntry) {
            JournalRename rename;
            rename.from = std::string(r.bytes(r.le(2)));
            rename.to = std::string(r.bytes(r.le(2)));
            if (rename.from.empty() || rename.to.empty())
                return std::nullopt;
            contents.renames.push_back(std::move(rename));
        } else {
            return std::nullopt;
        }
    }
    // Leftover bytes mean the entry count and the content disagree, so the record is dropped
    // whole.
    if (r.failed || !r.rest.empty())
        return std::nullopt;
    return contents;
}

// The first record sets the epoch and may have any sequence number; the later ones must follow it
// one by one. Sequences 0, 1, 3 in one epoch yield two records. Checking the starting values is
// left to the caller.
std::vector<JournalContents> decodeJournalRecords(std::string_view bytes)
{
    std::vector<JournalContents> records;
    for (;;) {
        const std::size_t length = wholeRecordLength(bytes);
        if (length == 0)
            break;
        std::optional<JournalContents> record = decodeJournal(bytes.substr(0, length));
        // A record of an earlier epoch, or out of turn, is a stale one past
        // the end of the log.
        if (!record || (!records.empty() &&
                        (record->epoch != records.back().epoch || record->sequence != records.back().sequence + 1)))
            break;
        records.push_back(std::move(*record));
        // The length is above 0 here, so the loop moves forward and ends.
        bytes.remove_prefix(length);
    }
    return records;
}

}  // namespace qor::store
