#include "store/table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "core/clock.h"
#include "core/names.h"
#include "store/errors.h"
#include "store/field_codec.h"

namespace qor::store {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
// A pack that moves at most this many bytes of records changes the file in
// place through the action's journal record (which holds them); a larger
// one writes the table anew beside the old one.
constexpr std::uint64_t kPackInPlaceBytes = 256 * 1024;
constexpr std::size_t kMaxHeaderBytes = 65536;  // the header length is 16 bits

// Removes `file` + ".new", the half-built replacement of an interrupted
// pack or zap (see beginReplacement), if there is one.
void removeLeftover(const std::filesystem::path& file)
{
    std::filesystem::path temp = file;
    temp += ".new";
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT)
        throw writeError(temp.filename().string(), errno);
}

// A line for the owner in the folder's error.log (the program's own log
// of what went wrong), in its format: the moment, the lines, a blank line.
void appendStoreNote(const std::filesystem::path& folder, const std::vector<std::string>& lines)
{
    const Moment now = Clock().now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.date.year(), now.date.month(),
                  now.date.day(), now.secondsOfDay / 3600, now.secondsOfDay / 60 % 60, now.secondsOfDay % 60);
    std::ofstream log(folder / "error.log", std::ios::app | std::ios::binary);
    log << stamp << "\n";
    for (const std::string& line : lines)
        log << line << "\n";
    log << "\n";
    log.flush();
    if (!log) {
        // The records are safe in the file set aside; a log that cannot be
        // written must not keep the table from opening.
        std::cerr << "error.log could not be written in " << folder.string() << ":\n";
        for (const std::string& line : lines)
            std::cerr << line << "\n";
    }
}

}  // namespace

Table::Table(LockedFile file, std::filesystem::path path, TableHeader header, std::string headerBytes,
             std::unique_ptr<MemoFile> memo)
    : file_{std::move(file), path, std::nullopt},
      path_(std::move(path)),
      header_(std::move(header)),
      headerBytes_(std::move(headerBytes)),
      memo_(std::move(memo)),
      today_([] { return Clock().now().date; })
{
}

Table::~Table() = default;

std::unique_ptr<Table> Table::open(const std::filesystem::path& path, std::string name, LockedFile::Access access,
                                   const std::filesystem::path& memoAt)
{
    LockedFile file;
    int osError = 0;
    switch (LockedFile::openExisting(path, name, file, osError, access)) {
        case LockedFile::Outcome::InUse:
            return nullptr;
        case LockedFile::Outcome::Failed:
            throw openError(name, osError);
        case LockedFile::Outcome::Opened:
            break;
    }
    const std::uint64_t size = file.size();
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxHeaderBytes)), '\0');
    bytes.resize(file.readAt(0, std::span(bytes.data(), bytes.size())));
    HeaderReading reading = readHeader(bytes, size);
    if (!reading.header)
        throw corruptionError(name);
    bytes.resize(reading.header->headerLength);

    std::unique_ptr<MemoFile> memo;
    if (reading.header->memo != MemoKind::None) {
        std::filesystem::path memoPath = memoAt;
        if (memoPath.empty()) {
            memoPath = path;
            memoPath.replace_extension(memoExtension(reading.header->memo));
        }
        std::filesystem::path memoName = name;
        memoName.replace_extension(memoExtension(reading.header->memo));
        memo = MemoFile::open(memoPath, memoName.string(), reading.header->memo, access);
        if (!memo)
            return nullptr;
    }
    std::unique_ptr<Table> table(
        new Table(std::move(file), path, std::move(*reading.header), std::move(bytes), std::move(memo)));
    // readHeader made sure the counted records fit in the file.
    const std::uint64_t end = table->offsetOf(table->recordCount() + 1);
    table->bytesPastRecords_ = size - end;
    if (access == LockedFile::Access::Exclusive) {
        // Every lock is ours now, so no pack or zap of another copy can be
        // under way: a "*.new" beside the table or memo file is a leftover.
        removeLeftover(path);
        if (table->memo_)
            removeLeftover(table->memo_->path());
        char mark = kEndOfFileMark;
        if (size == end + 1)
            table->file_.file.readAt(end, std::span(&mark, 1));
        if (size > end + 1 || mark != kEndOfFileMark)
            table->setAsideUncounted(end, size);
        // From here on every change waits for the action's commit.
        table->file_.file.holdWrites();
        if (table->memo_)
            table->memo_->holdWrites();
    }
    return table;
}

void Table::setAsideUncounted(std::uint64_t end, std::uint64_t size)
{
    // 1. Whatever lies past the counted records (more than the end mark's
    //    place) is set aside first, synced, its name synced in the folder.
    if (size > end + 1) {
        const std::string link = name() + " holds " + std::to_string(size - end) +
                                 " bytes after the records its header counts, and it is a link to another file: "
                                 "the program does not cut them off through the link.";
        struct stat info {};
        if (::lstat(path_.c_str(), &info) != 0)
            throw readError(name(), errno);
        if (S_ISLNK(info.st_mode))
            throw corruptionError(name()).withCause(
                {link,
                 "Copy the table into the working folder in place of the link, or restore the folder from a "
                 "backup."});
        std::string past(static_cast<std::size_t>(size - end), '\0');
        past.resize(file_.file.readAt(end, std::span(past.data(), past.size())));
        const std::string aside = setAside(past);
        appendStoreNote(path_.parent_path(),
                        {name() + ": " + std::to_string(past.size()) +
                         " bytes after the records its header counts (another program's append cut short, or a "
                         "damaged header) were set aside in " +
                         aside + " before the program cut them off."});
    }
    // 2. The end mark over the first uncounted byte: from here on every
    //    reader stops at the counted records. 3. The file cut after it.
    // 4. Synced, so the mended table is what a crash leaves too.
    const char mark = kEndOfFileMark;
    file_.file.writeAt(end, std::span(&mark, 1));
    file_.file.truncate(end + 1);
    file_.file.sync();
}

std::string Table::setAside(const std::string& past) const
{
    // A table another dBASE tool opens: this table's header counting the
    // whole records set aside, then every byte as it lay.
    std::string bytes = headerBytes_;
    const auto count = static_cast<std::uint32_t>(past.size() / header_.recordLength);
    for (int i = 0; i < 4; ++i)
        bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    bytes += past;
    const Date today = Clock().now().date;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", today.year(), today.month(), today.day());
    const std::filesystem::path folder = path_.parent_path();
    for (int n = 1;; ++n) {
        const std::string aside =
            name() + ".past-count-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".dbf";
        LockedFile file;
        int osError = 0;
        if (LockedFile::createNew(folder / aside, aside, file, osError) != LockedFile::Outcome::Opened) {
            if (osError == EEXIST && n < 1000)
                continue;
            throw tableCreateError(aside, osError ? std::optional<int>(osError) : std::nullopt);
        }
        file.writeAt(0, bytes);
        file.sync();
        syncFolder(folder.empty() ? "." : folder);
        return aside;
    }
}

void Table::create(const std::filesystem::path& path, MemoKind memo, const std::vector<FieldInfo>& fields)
{
    const std::string name = path.filename().string();
    // The memo file first: a memo file without its table is harmless, a
    // table without its memo file would not open.
    if (memo != MemoKind::None) {
        std::filesystem::path memoPath = path;
        memoPath.replace_extension(memoExtension(memo));
        MemoFile::create(memoPath, memo);
    }
    LockedFile file;
    int osError = 0;
    if (LockedFile::createNew(path, name, file, osError) != LockedFile::Outcome::Opened)
        throw tableCreateError(name, osError ? std::optional<int>(osError) : std::nullopt);
    std::string bytes = makeHeader(memo, fields);
    bytes.push_back(kEndOfFileMark);
    file.writeAt(0, bytes);
    file.sync();
}

bool Table::isFile(const std::filesystem::path& file) const
{
    struct stat there {};
    struct stat ours {};
    return ::stat(file.c_str(), &there) == 0 && ::fstat(file_.file.descriptor(), &ours) == 0 &&
           there.st_dev == ours.st_dev && there.st_ino == ours.st_ino;
}

int Table::fieldIndex(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < header_.fields.size(); ++i)
        if (sameName(header_.fields[i].name, fieldName))
            return static_cast<int>(i);
    return -1;
}

std::uint64_t Table::offsetOf(std::int64_t recno) const
{
    return header_.headerLength + static_cast<std::uint64_t>(recno - 1) * header_.recordLength;
}

std::string_view Table::record(std::int64_t recno) const
{
    if (recno < 1 || recno > recordCount())
        throw misuseError("Record: " + std::to_string(recno) + " is outside " + name());
    const std::size_t length = header_.recordLength;
    const bool inOrder = recno == lastRead_ + 1 || recno == lastRead_ - 1;
    lastRead_ = recno;
    if (recno >= blockFirst_ && recno < blockFirst_ + blockCount_)
        return std::string_view(block_.data() + static_cast<std::size_t>(recno - blockFirst_) * length, length);
    if (!inOrder) {
        // A jump: the mapping covers the committed records (checked against
        // the file size when the table was opened); a record with held
        // changes, or appended since the commit, is read with them.
        const std::uint64_t at = offsetOf(recno);
        if (file_.file.heldOver(at, length)) {
            jump_.resize(length);
            if (file_.file.readAt(at, std::span(jump_.data(), length)) < length)
                throw corruptionError(name());
            return jump_;
        }
        if (map_.length() < at + length)
            map_ = FileMapping::map(file_.file, std::min<std::uint64_t>(offsetOf(recordCount() + 1), committedSize()));
        return std::string_view(map_.data() + at, length);
    }
    const auto perBlock = static_cast<std::int64_t>(std::max<std::size_t>(1, kBlockBytes / length));
    // Reading backwards (a grid paging up, skipping back) gets the block
    // that ends at the record; reading forwards the one that starts there.
    std::int64_t first = recno;
    if (blockCount_ > 0 && recno < blockFirst_)
        first = std::max<std::int64_t>(1, recno - perBlock + 1);
    const std::int64_t count = std::min(perBlock, recordCount() - first + 1);
    block_.resize(static_cast<std::size_t>(count) * length);
    const std::size_t got = file_.file.readAt(offsetOf(first), std::span(block_.data(), block_.size()));
    if (got < block_.size())
        throw corruptionError(name());  // the file shrank under us
    blockFirst_ = first;
    blockCount_ = count;
    return std::string_view(block_.data() + static_cast<std::size_t>(recno - blockFirst_) * length, length);
}

void Table::prefetch(std::int64_t recno) const
{
    if (recno < 1 || recno > recordCount())
        return;
    const std::uint64_t at = offsetOf(recno);
    if (map_.length() >= at + header_.recordLength)
        __builtin_prefetch(map_.data() + at);
}

std::string_view Table::storedField(std::string_view recordBytes, int field) const
{
    const FieldInfo& f = header_.fields[static_cast<std::size_t>(field)];
    return recordBytes.substr(fieldOffset(field), static_cast<std::size_t>(f.width));
}

Value Table::value(std::string_view recordBytes, int field) const
{
    const FieldInfo& f = header_.fields[static_cast<std::size_t>(field)];
    if (f.type == FieldType::Memo)
        return Value(memoText(storedField(recordBytes, field)));
    return decodeField(f, storedField(recordBytes, field));
}

std::string Table::memoText(std::string_view pointer) const
{
    const auto block = memoBlockOf(pointer);
    if (!block)
        throw corruptionError(name());
    if (*block == 0)
        return {};
    if (!memo_)
        throw corruptionError(name());
    return memo_->read(*block);
}

std::string Table::storeMemo(std::string_view text)
{
    if (!memo_)
        throw corruptionError(name());
    return memoPointerText(memo_->write(text));
}

std::string Table::blankRecord() const
{
    return std::string(header_.recordLength, ' ');
}

void Table::stampToday()
{
    if (stampDate(std::span(headerBytes_.data(), 4), today_()))
        file_.file.writeAt(1, std::span<const char>(headerBytes_.data() + 1, 3));
}

void Table::sync()
{
    std::vector<StoreFile*> files;
    storeFiles(files);
    commitAction(path_.parent_path(), files);
}

void Table::storeFiles(std::vector<StoreFile*>& out)
{
    if (memo_)
        out.push_back(&memo_->storeFile());
    out.push_back(&file_);
}

std::uint64_t Table::committedSize() const
{
    const LockedFile::Held* held = file_.file.held();
    if (held == nullptr)
        return file_.file.size();
    return held->committed();
}

void Table::writeRecord(std::int64_t recno, std::string_view bytes)
{
    ++changes_;
    if (marked_) {
        if (bytes.front() == kDeletedMark)
            marked_->insert(recno);
        else
            marked_->erase(recno);
    }
    file_.file.writeAt(offsetOf(recno), bytes);
    stampToday();
    if (recno >= blockFirst_ && recno < blockFirst_ + blockCount_)
        std::memcpy(block_.data() + static_cast<std::size_t>(recno - blockFirst_) * header_.recordLength, bytes.data(),
                    header_.recordLength);
}

std::int64_t Table::appendRecord(std::string_view bytes)
{
    const std::int64_t recno = recordCount() + 1;
    ++changes_;
    if (marked_ && bytes.front() == kDeletedMark)
        marked_->insert(recno);
    // 1. The record and the end mark past the counted records: invisible
    //    until the count says so. 2. The count (with the date).
    std::string withMark(bytes);
    withMark.push_back(kEndOfFileMark);
    file_.file.writeAt(offsetOf(recno), withMark);
    std::span<char> stamp(headerBytes_.data(), 8);
    stampHeader(stamp, static_cast<std::uint32_t>(recno), today_());
    file_.file.writeAt(1, std::span<const char>(headerBytes_.data() + 1, 7));
    header_.recordCount = static_cast<std::uint32_t>(recno);
    return recno;
}

template <class Keep>
void Table::rewrite(Keep keep)
{
    Replacement replacement = beginReplacement(path_, name());
    std::string newHeader = headerBytes_;
    replacement.file.writeAt(0, newHeader);
    std::uint64_t at = newHeader.size();
    std::uint32_t kept = 0;
    std::string out;
    out.reserve(kBlockBytes + header_.recordLength);
    for (std::int64_t recno = 1; recno <= recordCount(); ++recno) {
        const std::string_view bytes = record(recno);
        if (!keep(bytes))
            continue;
        out.append(bytes);
        ++kept;
        if (out.size() >= kBlockBytes) {
            replacement.file.writeAt(at, out);
            at += out.size();
            out.clear();
        }
    }
    out.push_back(kEndOfFileMark);
    replacement.file.writeAt(at, out);
    stampHeader(std::span(newHeader.data(), 8), kept, today_());
    replacement.file.writeAt(0, std::span<const char>(newHeader.data(), 8));
    // Swap in: the new file is locked before the rename, the old one is
    // unlocked (closed) only after it, at the commit. The old file's held
    // changes are in the new one (read through record() above).
    if (file_.file.holding())
        file_.swapIn(std::move(replacement));
    else
        file_.file = finishReplacement(std::move(replacement));
    headerBytes_ = std::move(newHeader);
    header_.recordCount = kept;
    dropReadCaches();
}

void Table::dropReadCaches()
{
    ++changes_;
    marked_.emplace();  // a pack or zap leaves none
    blockFirst_ = blockCount_ = 0;
    map_ = FileMapping();
}

std::vector<std::int64_t> Table::pack()
{
    if (!marked_)
        scan([](std::int64_t, std::string_view) {});
    const std::vector<std::int64_t> removed(marked_->begin(), marked_->end());
    const std::int64_t first = removed.empty() ? recordCount() + 1 : removed.front();
    const std::uint64_t moved = offsetOf(recordCount() + 1) - offsetOf(first);
    if (file_.file.holding() && moved <= kPackInPlaceBytes)
        packInPlace(first, removed);
    else
        rewrite([](std::string_view bytes) { return bytes.front() != kDeletedMark; });
    return removed;
}

void Table::packInPlace(std::int64_t first, const std::vector<std::int64_t>& removed)
{
    // 1. The file cut where the first removed record begins; 2. the live
    //    records after it and the end mark written there; 3. the header's
    //    count and date. All held for the commit, whose journal record
    //    holds every byte of it, so a replay after a crash redoes it whole.
    std::string moved;
    for (std::int64_t recno = first; recno <= recordCount(); ++recno) {
        const std::string_view bytes = record(recno);
        if (bytes.front() != kDeletedMark)
            moved.append(bytes);
    }
    moved.push_back(kEndOfFileMark);
    const auto kept = static_cast<std::uint32_t>(recordCount() - static_cast<std::int64_t>(removed.size()));
    file_.file.truncate(offsetOf(first));
    file_.file.writeAt(offsetOf(first), moved);
    stampHeader(std::span(headerBytes_.data(), 8), kept, today_());
    file_.file.writeAt(1, std::span<const char>(headerBytes_.data() + 1, 7));
    header_.recordCount = kept;
    dropReadCaches();
}

void Table::zap()
{
    if (!file_.file.holding()) {
        rewrite([](std::string_view) { return false; });
        // The table first: an empty table next to the old memo file is sound
        // (its blocks are merely unused); the memo file is emptied after.
        if (memo_)
            memo_->replaceWithEmpty();
        return;
    }
    // In place, held for the commit like a pack that moves nothing: the
    // file cut after the header, the end mark, the count and date; the memo
    // file cut to an empty one. One journal record holds it all.
    const std::uint64_t end = offsetOf(1);
    const char mark = kEndOfFileMark;
    file_.file.truncate(end);
    file_.file.writeAt(end, std::span(&mark, 1));
    stampHeader(std::span(headerBytes_.data(), 8), 0, today_());
    file_.file.writeAt(1, std::span<const char>(headerBytes_.data() + 1, 7));
    header_.recordCount = 0;
    dropReadCaches();
    if (memo_)
        memo_->replaceWithEmpty();
}

}  // namespace qor::store
