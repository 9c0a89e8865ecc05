/*
 * Opens and locks files, then carries reads, writes and cuts either straight to the descriptor or
 * through changes held in memory. openExisting() and createNew() both lock through lockOrFail()
 * and hand the descriptor to a LockedFile, which owns it until close(). After holdWrites(),
 * writeAt() and truncate() only change held_, readAt() lays those changes over the disk's bytes,
 * and applyHeld() replays them through the same two methods. sync() must follow applyHeld() for
 * held changes to last. The replacement functions build a locked file beside the target and rename
 * it into place.
 */
#include "store/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/errors.h"

namespace qor::store {
namespace {

// Errors that mean access was denied or the file system is read-only; an exclusive opening reports
// them as InUse, a shared one as Failed.
bool isRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Takes over `fd` on every outcome but Opened: it is closed here, so callers return without
// closing it again. osError is set only for Failed; InUse leaves it as it was.
LockedFile::Outcome lockOrFail(int fd, int& osError, bool shared = false)
{
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0)
        return LockedFile::Outcome::Opened;
    // Saved first, because close() may change errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK || (!shared && isRefusal(error)))
        return LockedFile::Outcome::InUse;
    osError = error;
    return LockedFile::Outcome::Failed;
}

// The file's own bytes, looping over short reads.
std::size_t readPlain(int fd, const std::string& name, std::uint64_t offset, std::span<char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw readError(name, errno);
        }
        // pread returns 0 only at the end of the file here, so a short count tells the caller
        // where the file stopped.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace

LockedFile::~LockedFile()
{
    close();
}

// The source gives up its descriptor; otherwise its destructor would close the file and drop the
// lock under the new owner.
LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), held_(std::move(other.held_))
{
    other.fd_ = -1;
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept
{
    if (this != &other) {
        // Closes the file held so far, which releases its lock and discards held writes not yet
        // applied. After a replacement, assigning the new file over the old one is therefore what
        // lets the old lock go.
        close();
        fd_ = other.fd_;
        name_ = std::move(other.name_);
        held_ = std::move(other.held_);
        other.fd_ = -1;
    }
    return *this;
}

LockedFile::Outcome LockedFile::openExisting(const std::filesystem::path& path, std::string displayName,
                                             LockedFile& out, int& osError, Access access)
{
    const bool shared = access == Access::SharedReadOnly;
    // Never blocking: opening a FIFO or a device must not wait for a peer.
    // (On a regular file O_NONBLOCK changes nothing.)
    const int flags = (shared ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC;
    // A file replaced by rename (pack, zap) while we waited for its lock is
    // no longer the one the path names: the lock we got is on the old,
    // unlinked copy. So the lock counts only when the path still leads to
    // the locked file; otherwise try again with what the path names now.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            if (!shared && isRefusal(errno))
                return Outcome::InUse;
            osError = errno;
            return Outcome::Failed;
        }
        struct stat info {};
        // Checked on the open descriptor rather than the path, so the file examined is the one
        // that gets locked.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            osError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            ::close(fd);
            return Outcome::Failed;
        }
        const Outcome outcome = lockOrFail(fd, osError, shared);
        // lockOrFail() has already closed the descriptor.
        if (outcome != Outcome::Opened)
            return outcome;
        struct stat now {};
        if (::stat(path.c_str(), &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino) {
            out = LockedFile(fd, std::move(displayName));
            return Outcome::Opened;
        }
        ::close(fd);
    }
    // Reached when each attempt locked a file that the path no longer named; osError is not set.
    return Outcome::InUse;
}

LockedFile::Outcome LockedFile::createNew(const std::filesystem::path& path, std::string displayName, LockedFile& out,
                                          int& osError)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        osError = errno;
        return Outcome::Failed;
    }
    const Outcome outcome = lockOrFail(fd, osError);
    if (outcome == Outcome::Opened)
        out = LockedFile(fd, std::move(displayName));
    return outcome;
}

std::uint64_t LockedFile::size() const
{
    // While holding, the size includes held appends and cuts, which fstat would not show.
    if (held_)
        return held_->size;
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        throw readError(name_, errno);
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t LockedFile::readAt(std::uint64_t offset, std::span<char> bytes) const
{
    if (hasHeld()) {
        // The committed bytes (up to a cut), zeros past them, then every
        // held extent over the range.
        const Held& h = *held_;
        if (offset >= h.size)
            return 0;
        // For example, with 1000 bytes on disk, a cut at 600 and an extent 700..900, the size is
        // 900. Reading 300 bytes at 500 takes 500..600 from disk, zeros for 600..700 and 700..800
        // from the extent.
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), h.size - offset));
        const std::uint64_t end = offset + length;
        const std::uint64_t committed = h.committed();
        std::size_t fromDisk = 0;
        if (offset < committed) {
            const auto want = static_cast<std::size_t>(std::min(end, committed) - offset);
            fromDisk = readPlain(fd_, name_, offset, bytes.first(want));
        }
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(fromDisk),
                  bytes.begin() + static_cast<std::ptrdiff_t>(length), '\0');
        // upper_bound() gives the first extent starting after `offset`; the one before it may
        // still reach into the range, so the loop starts one earlier.
        auto it = h.extents.upper_bound(offset);
        if (it != h.extents.begin())
            --it;
        for (; it != h.extents.end() && it->first < end; ++it) {
            const std::uint64_t from = std::max(offset, it->first);
            const std::uint64_t to = std::min(end, it->first + it->second.size());
            // The extent stepped back to may end at or before `offset`; without this test the
            // unsigned length would wrap to a huge copy.
            if (from < to)
                std::memcpy(bytes.data() + (from - offset), it->second.data() + (from - it->first),
                            static_cast<std::size_t>(to - from));
        }
        return length;
    }
    return readPlain(fd_, name_, offset, bytes);
}

void LockedFile::writeAt(std::uint64_t offset, std::span<const char> bytes)
{
    if (held_) {
        holdWrite(offset, bytes);
        return;
    }
    writeAllAt(fd_, offset, bytes, name_);
}

void writeAllAt(int fd, std::uint64_t offset, std::span<const char> bytes, const std::string& displayName)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw writeError(displayName, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void LockedFile::truncate(std::uint64_t size)
{
    if (held_) {
        holdCut(size);
        return;
    }
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        throw writeError(name_, errno);
}

void LockedFile::sync()
{
    // Covers only what the OS already has; held writes stay in memory.
    if (::fsync(fd_) != 0)
        throw writeError(name_, errno);
}

void LockedFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Held changes are dropped, not written: applyHeld() must come before closing if they are to
    // be kept.
    held_.reset();
}

void LockedFile::holdWrites()
{
    if (held_)
        return;
    // Must be read before held_ exists, since size() would then answer from the new, empty Held.
    const std::uint64_t now = size();
    held_ = std::make_unique<Held>();
    held_->size = held_->diskSize = now;
}

bool LockedFile::heldOver(std::uint64_t offset, std::uint64_t length) const
{
    if (!held_)
        return false;
    const Held& h = *held_;
    const std::uint64_t end = offset + length;
    // Past the committed bytes the disk has nothing valid to show, even where no extent lies: the
    // range may be a gap that reads as zeros.
    if (end > h.committed())
        return true;
    auto it = h.extents.upper_bound(offset);
    if (it != h.extents.begin()) {
        auto before = std::prev(it);
        if (before->first + before->second.size() > offset)
            return true;
    }
    return it != h.extents.end() && it->first < end;
}

// Keeps the extents sorted, without overlap and without touching neighbours. readAt() and
// heldOver() rely on this when they look only one extent back.
void LockedFile::holdWrite(std::uint64_t offset, std::span<const char> bytes)
{
    if (bytes.empty())
        return;
    Held& h = *held_;
    const std::uint64_t end = offset + bytes.size();
    auto& extents = h.extents;
    // The extents that overlap or touch [offset, end] become one.
    auto first = extents.upper_bound(offset);
    if (first != extents.begin()) {
        auto before = std::prev(first);
        if (before->first + before->second.size() >= offset)
            first = before;
    }
    auto last = first;
    while (last != extents.end() && last->first <= end)
        ++last;
    if (first != extents.end() && std::next(first) == last && first->first <= offset) {
        // Within or at the end of one extent (an append): grown in place.
        std::string& text = first->second;
        const auto at = static_cast<std::size_t>(offset - first->first);
        if (text.size() < at + bytes.size())
            text.resize(at + bytes.size());
        std::memcpy(text.data() + at, bytes.data(), bytes.size());
    } else {
        // For example, a write of 140..180 over extents 100..150 and 180..200 yields one extent
        // 100..200. With nothing to join, start and stop stay the write's own bounds.
        std::uint64_t start = offset;
        std::uint64_t stop = end;
        for (auto it = first; it != last; ++it) {
            start = std::min(start, it->first);
            stop = std::max(stop, it->first + it->second.size());
        }
        std::string merged(static_cast<std::size_t>(stop - start), '\0');
        for (auto it = first; it != last; ++it)
            std::memcpy(merged.data() + (it->first - start), it->second.data(), it->second.size());
        // Copied after the old extents, so the newest bytes win where they overlap.
        std::memcpy(merged.data() + (offset - start), bytes.data(), bytes.size());
        extents.erase(first, last);
        extents.emplace(start, std::move(merged));
    }
    h.size = std::max(h.size, end);
}

void LockedFile::holdCut(std::uint64_t size)
{
    Held& h = *held_;
    // cutAt only ever moves down. Growing the file again later leaves it in place, so the old disk
    // bytes beyond it stay hidden and read as zeros.
    if (size < h.committed())
        h.cutAt = size;
    auto& extents = h.extents;
    for (auto it = extents.lower_bound(size); it != extents.end();)
        it = extents.erase(it);
    if (!extents.empty()) {
        auto lastExtent = std::prev(extents.end());
        // The extents left all start below `size`, so only the last one can cross it, and the
        // subtraction cannot wrap.
        if (lastExtent->first + lastExtent->second.size() > size)
            lastExtent->second.resize(static_cast<std::size_t>(size - lastExtent->first));
    }
    h.size = size;
}

void LockedFile::applyHeld()
{
    if (!hasHeld())
        return;
    auto h = std::move(held_);  // plain writes below
    try {
        // A cut that one held extent writes again from the cut to the end
        // (a pack or zap writing a table's new content) is not made first:
        // the writes land over the old bytes and the final size cuts the
        // rest, so at no moment does a table's count run ahead of its
        // records. Any other cut is made first (zeros after it).
        bool cutFirst = h->cutAt.has_value();
        // With 1000 bytes on disk and a cut at 100, an extent 0..600 and size 600 needs no early
        // cut: the write covers everything from 100 on, and the last step shortens the file to
        // 600. An extent 200..300 with size 300 does need it, or 100..200 would show old bytes
        // instead of zeros.
        if (cutFirst) {
            auto covering = h->extents.upper_bound(*h->cutAt);
            if (covering != h->extents.begin()) {
                --covering;
                cutFirst = covering->first + covering->second.size() < h->size;
            }
        }
        if (cutFirst)
            truncate(*h->cutAt);
        for (auto it = h->extents.rbegin(); it != h->extents.rend(); ++it)
            writeAt(it->first, it->second);
        // How long the file is after the writes; a final truncate is made only if that differs
        // from the wanted size, either to shorten it or to extend it with zeros.
        std::uint64_t reached = cutFirst ? *h->cutAt : h->diskSize;
        if (!h->extents.empty()) {
            const auto& lastExtent = *h->extents.rbegin();
            reached = std::max(reached, lastExtent.first + lastExtent.second.size());
        }
        if (reached != h->size)
            truncate(h->size);
    } catch (...) {
        // Puts the changes back so reads still see them and a later call can replay them;
        // rewriting the same bytes at the same offsets does no harm.
        held_ = std::move(h);
        throw;
    }
    // Holding goes on with nothing waiting, and both sizes now equal what was just written.
    held_ = std::make_unique<Held>();
    held_->size = held_->diskSize = h->size;
}

FileMapping::~FileMapping()
{
    if (data_)
        ::munmap(const_cast<char*>(data_), static_cast<std::size_t>(length_));
}

FileMapping::FileMapping(FileMapping&& other) noexcept : data_(other.data_), length_(other.length_)
{
    other.data_ = nullptr;
    other.length_ = 0;
}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept
{
    if (this != &other) {
        if (data_)
            ::munmap(const_cast<char*>(data_), static_cast<std::size_t>(length_));
        data_ = other.data_;
        length_ = other.length_;
        other.data_ = nullptr;
        other.length_ = 0;
    }
    return *this;
}

// The mapping shows the disk's bytes, not held ones, so ask heldOver() before reading through it.
// It stays tied to the file that was mapped: after a rename over the path it still shows the old
// one.
FileMapping FileMapping::map(const LockedFile& file, std::uint64_t length)
{
    FileMapping mapping;
    // mmap refuses a length of zero, so an empty file gives an empty mapping whose data() is null.
    if (length == 0)
        return mapping;
    void* data = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, file.descriptor(), 0);
    if (data == MAP_FAILED)
        throw readError(file.displayName(), errno);
    mapping.data_ = static_cast<const char*>(data);
    mapping.length_ = length;
    return mapping;
}

void syncFolder(const std::filesystem::path& folder)
{
    // The parent path of a bare file name is empty, which means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw writeError(folder.string(), errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throw writeError(folder.string(), error);
}

Replacement beginReplacement(const std::filesystem::path& target, const std::string& displayName)
{
    Replacement r;
    r.target = target;
    r.temp = target;
    // Appended to the whole name, so "a.dbf" becomes "a.dbf.new" in the same folder, which keeps
    // the rename within one file system.
    r.temp += ".new";
    // A leftover of an interrupted replacement: nobody else can be writing
    // it, since the caller holds the lock on `target`.
    ::unlink(r.temp.c_str());
    int osError = 0;
    // InUse leaves osError at 0, so EBUSY stands in for it in the error raised.
    if (LockedFile::createNew(r.temp, displayName, r.file, osError) != LockedFile::Outcome::Opened)
        throw writeError(displayName, osError ? osError : EBUSY);
    return r;
}

LockedFile finishReplacement(Replacement&& r, Durability durability)
{
    // Must precede the rename: otherwise a power cut could leave the target's name on content that
    // never reached the disk.
    if (durability == Durability::Synced)
        r.file.sync();
    if (::rename(r.temp.c_str(), r.target.c_str()) != 0)
        throw writeError(r.file.displayName(), errno);
    if (durability == Durability::Synced)
        syncFolder(r.target.parent_path());
    // The lock belongs to the open file, not its name, so it now guards `target` without a break.
    return std::move(r.file);
}

LockedFile replaceFileAtomically(const std::filesystem::path& target, const std::string& displayName,
                                 std::string_view bytes, Durability durability)
{
    Replacement r = beginReplacement(target, displayName);
    r.file.writeAt(0, std::span(bytes.data(), bytes.size()));
    return finishReplacement(std::move(r), durability);
}

}  // namespace qor::store
