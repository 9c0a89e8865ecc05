#include "store/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "store/errors.h"

namespace qor::store {
namespace {

constexpr std::string_view kMagic = "QORJNL01";
constexpr std::size_t kHeaderSize = 36;  // magic 8, length 8, epoch 8, sequence 8, entries 4
constexpr std::size_t kChecksumSize = 8;
constexpr std::uint64_t kNoCut = ~std::uint64_t{0};
constexpr char kFileEntry = 'F';
constexpr char kRenameEntry = 'R';

std::uint64_t fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

void putLe(std::string& out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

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

    std::uint64_t le(std::size_t size)
    {
        if (rest.size() < size) {
            failed = true;
            rest = {};
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(rest[i])) << (8 * i);
        rest.remove_prefix(size);
        return v;
    }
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

// The name a file has in the journal: relative to the folder it lies in.
std::string journalName(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const std::filesystem::path f = std::filesystem::absolute(file).lexically_normal();
    std::filesystem::path d = std::filesystem::absolute(folder.empty() ? "." : folder).lexically_normal();
    if (d.filename().empty())
        d = d.parent_path();
    if (f.parent_path() == d)
        return f.filename().string();
    return f.string();
}

std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path p(name);
    return p.is_absolute() ? p : folder / p;
}

void removeJournal(const std::filesystem::path& folder)
{
    const std::filesystem::path journal = folder / kJournalFileName;
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT)
        throw writeError(kJournalFileName, errno);
    syncFolder(folder);
}

bool fileExists(const std::filesystem::path& p)
{
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0;
}

// Puts one file's changes into it (the replay; the running program's own
// commit goes through LockedFile::applyHeld, the same steps).
void replayFile(const std::filesystem::path& path, const JournalFileChanges& changes)
{
    const std::string name = path.filename().string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw writeError(name, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (changes.cutAt && ::ftruncate(fd, static_cast<off_t>(*changes.cutAt)) != 0)
        throw writeError(name, errno);
    for (auto it = changes.extents.rbegin(); it != changes.extents.rend(); ++it)
        writeAllAt(fd, it->first, it->second, name);
    if (::ftruncate(fd, static_cast<off_t>(changes.size)) != 0 || ::fsync(fd) != 0)
        throw writeError(name, errno);
}

// The file's bytes; nullopt when there is no such file.
std::optional<std::string> wholeFileIfAny(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw readError(path.filename().string(), errno);
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw readError(path.filename().string(), error);
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string wholeFile(const std::filesystem::path& path)
{
    std::optional<std::string> bytes = wholeFileIfAny(path);
    if (!bytes)
        throw readError(path.filename().string(), ENOENT);
    return std::move(*bytes);
}

// True when replaying `records` would change no file: every change of the
// log is in the files already (what a kill between actions leaves).
bool recordsInFiles(const std::filesystem::path& folder, const std::vector<JournalContents>& records)
{
    std::map<std::string, std::pair<std::string, std::string>> files;  // name -> (now, after a replay)
    for (const JournalContents& contents : records) {
        for (const JournalRename& r : contents.renames)
            if (fileExists(inFolder(folder, r.from)))
                return false;
        for (const JournalFileChanges& f : contents.files) {
            const std::filesystem::path path = inFolder(folder, f.name);
            if (!fileExists(path)) {
                bool renamed = false;
                for (const JournalRename& r : contents.renames)
                    renamed = renamed || r.from == f.name;
                if (renamed)
                    continue;
                return false;
            }
            auto it = files.find(f.name);
            if (it == files.end()) {
                std::string now = wholeFile(path);
                it = files.emplace(f.name, std::make_pair(now, now)).first;
            }
            std::string& after = it->second.second;
            if (f.cutAt && after.size() > *f.cutAt)
                after.resize(static_cast<std::size_t>(*f.cutAt));
            for (const auto& [offset, data] : f.extents) {
                if (after.size() < offset + data.size())
                    after.resize(static_cast<std::size_t>(offset + data.size()), '\0');
                after.replace(static_cast<std::size_t>(offset), data.size(), data);
            }
            after.resize(static_cast<std::size_t>(f.size), '\0');
        }
    }
    for (const auto& [name, both] : files)
        if (both.first != both.second)
            return false;
    return true;
}

}  // namespace

std::filesystem::path StoreFile::currentPath() const
{
    if (!replaced)
        return path;
    std::filesystem::path temp = path;
    temp += ".new";
    return temp;
}

void StoreFile::swapIn(Replacement&& replacement)
{
    replacement.file.sync();
    // The first replacement of the action keeps the old file (and its lock)
    // until the rename; a second one drops the first, whose name the new
    // one took over (beginReplacement unlinked it).
    if (!replaced)
        replaced = std::move(file);
    file = std::move(replacement.file);
    file.holdWrites();
}

std::string encodeJournal(const JournalContents& contents)
{
    std::string out(kMagic);
    putLe(out, 0, 8);  // the length, filled in below
    putLe(out, contents.epoch, 8);
    putLe(out, contents.sequence, 8);
    putLe(out, contents.files.size() + contents.renames.size(), 4);
    for (const JournalFileChanges& f : contents.files) {
        out.push_back(kFileEntry);
        putName(out, f.name);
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
    const std::uint64_t length = out.size() + kChecksumSize;
    for (int i = 0; i < 8; ++i)
        out[8 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    putLe(out, fnv1a(out), 8);
    return out;
}

std::vector<JournalContents> decodeJournalRecords(std::string_view bytes)
{
    std::vector<JournalContents> records;
    while (bytes.size() >= kHeaderSize + kChecksumSize && bytes.substr(0, kMagic.size()) == kMagic) {
        Reader header{bytes.substr(kMagic.size())};
        const std::uint64_t length = header.le(8);
        if (length > bytes.size())
            break;
        std::optional<JournalContents> record = decodeJournal(bytes.substr(0, static_cast<std::size_t>(length)));
        // A record of an earlier epoch, or out of turn, is a stale one past
        // the end of the log.
        if (!record || (!records.empty() &&
                        (record->epoch != records.back().epoch || record->sequence != records.back().sequence + 1)))
            break;
        records.push_back(std::move(*record));
        bytes.remove_prefix(static_cast<std::size_t>(length));
    }
    return records;
}

std::optional<JournalContents> decodeJournal(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize + kChecksumSize || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    Reader header{bytes.substr(kMagic.size())};
    if (header.le(8) != bytes.size())
        return std::nullopt;
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumSize);
    Reader sum{bytes.substr(body.size())};
    if (sum.le(8) != fnv1a(body))
        return std::nullopt;
    Reader r{body.substr(kMagic.size() + 8)};
    JournalContents contents;
    contents.epoch = r.le(8);
    contents.sequence = r.le(8);
    const std::uint64_t entries = r.le(4);
    for (std::uint64_t e = 0; e < entries && !r.failed; ++e) {
        const std::string_view kind = r.bytes(1);
        if (r.failed)
            break;
        if (kind[0] == kFileEntry) {
            JournalFileChanges f;
            f.name = std::string(r.bytes(r.le(2)));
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
    if (r.failed || !r.rest.empty())
        return std::nullopt;
    return contents;
}

ActionJournal::ActionJournal(std::filesystem::path folder) : folder_(std::move(folder)) {}

ActionJournal::~ActionJournal()
{
    try {
        close();
    } catch (const RuntimeError& e) {
        std::cerr << e.message() << '\n';
    }
}

void ActionJournal::remember(const LockedFile& file)
{
    struct stat info {};
    if (::fstat(file.descriptor(), &info) != 0)
        throw writeError(file.displayName(), errno);
    const auto key = std::make_pair(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino));
    if (unsynced_.count(key) != 0)
        return;
    // A descriptor of our own (no lock of its own: a new open, not a dup),
    // so the file can be synced at the checkpoint even after its table
    // was closed.
    const std::string self = "/proc/self/fd/" + std::to_string(file.descriptor());
    const int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw writeError(file.displayName(), errno);
    unsynced_.emplace(key, Unsynced{fd, file.displayName()});
}

void ActionJournal::syncFiles()
{
    // Every descriptor is closed, even when a sync fails; the first
    // failure is reported.
    std::optional<RuntimeError> first;
    for (auto& [key, file] : unsynced_) {
        if (::fsync(file.fd) != 0 && !first)
            first = writeError(file.name, errno);
        ::close(file.fd);
    }
    unsynced_.clear();
    if (first)
        throw *first;
}

void ActionJournal::checkpoint()
{
    syncFiles();
    if (fd_ >= 0 && size_ > 0) {
        // The first record unmade (synced): the log is empty. The next one
        // starts a new epoch, so the old records after it are never read.
        const char zeros[8] = {};
        writeAllAt(fd_, 0, std::string_view(zeros, sizeof zeros), kJournalFileName);
        if (::fdatasync(fd_) != 0)
            throw writeError(kJournalFileName, errno);
        size_ = 0;
        ++epoch_;
        sequence_ = 0;
    }
}

void ActionJournal::close()
{
    if (stopped_) {
        closeStopped();
        return;
    }
    if (fd_ < 0 && unsynced_.empty())
        return;
    try {
        checkpoint();
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            removeJournal(folder_);
        }
    } catch (const RuntimeError& e) {
        // A file whose sync failed may have lost its writes: the records
        // that redo them stay for the next start.
        stop(e);
        closeStopped();
        throw;
    }
}

void ActionJournal::stop(const RuntimeError& error)
{
    if (!stopped_)
        stopped_ = error;
}

void ActionJournal::closeStopped()
{
    // No sync and no checkpoint: a sync after a failed one may succeed
    // although the writes it covered were lost, so nothing the records
    // redo is taken as done.
    for (auto& [key, file] : unsynced_)
        ::close(file.fd);
    unsynced_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool ActionJournal::unmakeRecord(std::uint64_t at)
{
    // Its magic zeroed, as a checkpoint unmakes the first record: the log
    // ends before it, whatever of the rest reached the file.
    const char zeros[8] = {};
    try {
        writeAllAt(fd_, at, std::string_view(zeros, sizeof zeros), kJournalFileName);
    } catch (const RuntimeError&) {
        return false;
    }
    return ::fdatasync(fd_) == 0;
}

void ActionJournal::commit(std::span<StoreFile* const> files)
{
    if (stopped_) {
        // Nothing more after a failure: no action in pieces.
        for (StoreFile* f : files)
            if (f != nullptr && f->pending())
                throw *stopped_;
        return;
    }
    FailedCommit outcome = FailedCommit::NotRecorded;
    try {
        commitSteps(files, outcome);
    } catch (const RuntimeError& e) {
        failedCommit_ = outcome;
        stop(e);
        throw;
    }
}

void ActionJournal::commitSteps(std::span<StoreFile* const> files, FailedCommit& outcome)
{
    JournalContents contents;
    std::vector<StoreFile*> pending;
    for (StoreFile* f : files) {
        if (f == nullptr || !f->pending())
            continue;
        pending.push_back(f);
        const LockedFile::Held* held = f->file.held();
        JournalFileChanges changes;
        changes.name = journalName(folder_, f->currentPath());
        if (held != nullptr) {
            changes.cutAt = held->cutAt;
            changes.size = held->size;
            changes.extents.reserve(held->extents.size());
            for (const auto& [offset, bytes] : held->extents)
                changes.extents.emplace_back(offset, bytes);
        } else {
            changes.size = f->file.size();
        }
        contents.files.push_back(std::move(changes));
        if (f->replaced)
            contents.renames.push_back({journalName(folder_, f->currentPath()), journalName(folder_, f->path)});
    }
    if (pending.empty())
        return;

    // 1. The action's record after the last one, synced; the folder synced
    //    when the journal was just made.
    const std::filesystem::path journal = folder_ / kJournalFileName;
    const bool renames = !contents.renames.empty();
    // A record that renames stands alone in the journal: the records before
    // it name files by the names a rename gives to other files, so they are
    // made needless first (a checkpoint). The replacements' names are on
    // the disk before the record that renames them: a replay that finds one
    // missing knows the rename was made.
    if (renames) {
        checkpoint();
        syncFolder(folder_);
    }
    bool made = false;
    if (fd_ < 0) {
        // Made once, its blocks written (zeros), so a record is written in
        // place: its sync then carries no change of size or allocation.
        fd_ = ::open(journal.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0)
            throw writeError(kJournalFileName, errno);
        const std::string zeros(kJournalBytes, '\0');
        writeAllAt(fd_, 0, zeros, kJournalFileName);
        if (::fdatasync(fd_) != 0)
            throw writeError(kJournalFileName, errno);
        size_ = 0;
        made = true;
    }
    contents.epoch = epoch_;
    contents.sequence = sequence_;
    std::string bytes = encodeJournal(contents);
    if (size_ > 0 && size_ + bytes.size() > kJournalBytes) {
        checkpoint();  // full: the records so far made needless
        contents.epoch = epoch_;
        contents.sequence = sequence_;
        bytes = encodeJournal(contents);
    }
    bool reached = false;  // some of the record may be in the file
    try {
        const ssize_t first = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
        if (first < 0 && errno != EINTR)
            throw writeError(kJournalFileName, errno);  // refused whole: nothing of it written
        reached = true;
        const std::size_t done = first < 0 ? 0 : static_cast<std::size_t>(first);
        writeAllAt(fd_, size_ + done, std::string_view(bytes).substr(done), kJournalFileName);
        if (::fdatasync(fd_) != 0)
            throw writeError(kJournalFileName, errno);
    } catch (const RuntimeError&) {
        // The record may be in the file (a failed sync, a write cut short):
        // unmade again, so that no later read finds the action whole.
        if (reached && !unmakeRecord(size_))
            outcome = FailedCommit::Unknown;
        throw;
    }
    // The action is committed: from here on a failure leaves it to the
    // record, which the next start replays.
    outcome = FailedCommit::Recorded;
    size_ += bytes.size();
    ++sequence_;
    if (made)
        syncFolder(folder_);  // the journal's own name

    // 2. Into the files; synced at the next checkpoint (the record redoes
    //    them until then).
    for (StoreFile* f : pending) {
        f->file.applyHeld();
        remember(f->file);
    }
    if (!renames)
        return;
    // A replacement: every file synced before its rename (a record whose
    // rename was made is never replayed into the renamed file), the
    // renames, the folder, then the journal emptied for good.
    syncFiles();
    for (StoreFile* f : pending) {
        if (!f->replaced)
            continue;
        if (::rename(f->currentPath().c_str(), f->path.c_str()) != 0)
            throw writeError(f->file.displayName(), errno);
        f->replaced.reset();  // the old file, unlocked only now
    }
    syncFolder(folder_);
    checkpoint();
}

void commitAction(const std::filesystem::path& folder, std::span<StoreFile* const> files)
{
    ActionJournal journal(folder);
    journal.commit(files);
    journal.close();
}

namespace {

// The state of a journal whose bytes are `bytes` and whole records `records`.
JournalState stateOf(const std::filesystem::path& folder, const std::string& bytes,
                     const std::vector<JournalContents>& records)
{
    if (!records.empty())
        return recordsInFiles(folder, records) ? JournalState::Finished : JournalState::Pending;
    // Empty, or no record at its start (zeros): an idle journal a kill left.
    const bool idle = bytes.size() < 8 ? bytes.find_first_not_of('\0') == std::string::npos
                                       : bytes.compare(0, 8, std::string(8, '\0')) == 0;
    return idle ? JournalState::None : JournalState::Torn;
}

}  // namespace

JournalState journalState(const std::filesystem::path& folder)
{
    const std::optional<std::string> journal = wholeFileIfAny(folder / kJournalFileName);
    if (!journal)
        return JournalState::None;
    return stateOf(folder, *journal, decodeJournalRecords(*journal));
}

JournalState finishPendingJournal(const std::filesystem::path& folder)
{
    // Read once: its state and its replay come from the same bytes.
    const std::optional<std::string> journal = wholeFileIfAny(folder / kJournalFileName);
    if (!journal)
        return JournalState::None;
    const std::vector<JournalContents> records = decodeJournalRecords(*journal);
    const JournalState state = stateOf(folder, *journal, records);
    if (state == JournalState::None || state == JournalState::Torn) {
        removeJournal(folder);  // an idle one a kill left, or a torn one
        return state;
    }
    // Pending or Finished: replayed alike (a finished one changes nothing).
    for (const JournalContents& contents : records) {
        for (const JournalFileChanges& f : contents.files) {
            const std::filesystem::path path = inFolder(folder, f.name);
            if (fileExists(path)) {
                replayFile(path, f);
                continue;
            }
            // Gone only when a rename already gave it its new name, which
            // happens after its changes were in and synced.
            bool renamed = false;
            for (const JournalRename& r : contents.renames)
                renamed = renamed || (r.from == f.name && fileExists(inFolder(folder, r.to)));
            if (!renamed)
                throw corruptionError(kJournalFileName);
        }
        for (const JournalRename& r : contents.renames) {
            const std::filesystem::path from = inFolder(folder, r.from);
            if (fileExists(from) && ::rename(from.c_str(), inFolder(folder, r.to).c_str()) != 0)
                throw writeError(r.to, errno);
        }
    }
    syncFolder(folder);
    removeJournal(folder);
    return state;
}

}  // namespace qor::store
