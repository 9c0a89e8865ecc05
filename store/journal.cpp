#include "store/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "store/errors.h"
#include "store/journal_format.h"

namespace qor::store {
namespace {

// The name a file has in the journal: a plain name of a table or memo file
// lying in the folder (the replay touches nothing else). Any other file is
// the caller's misuse, refused before anything is written.
std::string journalName(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    const std::filesystem::path f = std::filesystem::absolute(file).lexically_normal();
    std::filesystem::path d = std::filesystem::absolute(folder.empty() ? "." : folder).lexically_normal();
    if (d.filename().empty())
        d = d.parent_path();
    const std::string name = f.filename().string();
    if (f.parent_path() != d || !isJournalFileName(name))
        throw misuseError("Journal: " + f.string() + " is not a table or memo file of the folder " + d.string());
    return name;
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
        // starts a new epoch, which the mark names, so the old records after
        // it are never read (and are told from records edited by hand).
        const std::string mark = encodeEmptyLog(epoch_ + 1);
        writeAllAt(fd_, 0, mark, kJournalFileName);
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
            journal_format::removeJournal(folder_);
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
    // Its magic zeroed: the log ends before it, whatever of the rest reached
    // the file. The first record of the log is unmade as a checkpoint does
    // it, by the empty-log mark of its epoch (the stale records after it
    // are then told from whole ones edited in by hand).
    const std::string unmade = at == 0 ? encodeEmptyLog(epoch_) : std::string(8, '\0');
    try {
        writeAllAt(fd_, at, unmade, kJournalFileName);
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
            changes.sizeBefore = held->diskSize;
            changes.extents.reserve(held->extents.size());
            for (const auto& [offset, bytes] : held->extents)
                changes.extents.emplace_back(offset, bytes);
        } else {
            changes.size = changes.sizeBefore = f->file.size();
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
        folderIdentity_ = folderIdentity(folder_);
    }
    contents.folder = folderIdentity_;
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

}  // namespace qor::store
