// qortool restore: a checked archive put in place of a folder, the folder
// it replaces kept beside it.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>

#include "store/folder_lock.h"
#include "tools/archive_check.h"
#include "tools/backup_names.h"
#include "tools/commands.h"
#include "tools/file_moves.h"
#include "tools/os_words.h"
#include "tools/tool_files.h"

namespace qor::tools {
namespace {

// Inside a folder being built: its presence says the folder is unfinished,
// so what a killed restore left is told apart from a folder it swapped out.
constexpr const char* kUnfinishedMark = ".qor-restore-unfinished";

std::string inUseFolderLine(const std::filesystem::path& folder)
{
    return folder.string() + ": in use (the program has this working folder open); close it there and try again";
}

// A folder being built that is removed (with what it holds) unless released.
class Scratch {
public:
    explicit Scratch(std::filesystem::path path) : path_(std::move(path)) {}
    ~Scratch()
    {
        if (path_.empty())
            return;
        try {
            removeTree(path_);
        } catch (const std::exception&) {
            // The next restore removes it (its mark tells it unfinished).
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

// Writes the members into a folder, every file and folder synced; folder
// modes set last (deepest first), so a read-only folder is closed after
// what it holds.
class FolderSink : public MemberSink {
public:
    explicit FolderSink(std::filesystem::path into) : into_(std::move(into)) {}
    ~FolderSink() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    void folder(const std::string& path, unsigned mode) override
    {
        const std::filesystem::path target = into_ / path;
        makeParents(target);
        // Made already when a member inside it came first.
        struct stat st {};
        if (::mkdir(target.c_str(), 0700) != 0 &&
            !(errno == EEXIST && ::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            throw osError(target, "be made", errno);
        folders_.emplace_back(target, mode);
    }
    void beginFile(const std::string& path, unsigned mode, std::int64_t seconds, long nanoseconds) override
    {
        target_ = into_ / path;
        makeParents(target_);
        mode_ = mode;
        mtime_ = {static_cast<time_t>(seconds), nanoseconds};
        written_ = 0;
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            throw osError(target_, "be made", errno);
    }
    void fileBytes(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(written_));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw osError(target_, "be written", n < 0 ? errno : ENOSPC);
            written_ += static_cast<std::uint64_t>(n);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void endFile() override
    {
        const struct timespec times[2] = {{0, UTIME_OMIT}, mtime_};
        const int fd = fd_;
        fd_ = -1;
        const bool done = ::fchmod(fd, mode_) == 0 && ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
        const int error = errno;
        if (::close(fd) != 0 || !done)
            throw osError(target_, "be written", done ? errno : error);
    }
    void finish()
    {
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
            syncFolderOrThrow(it->first);
            if (::chmod(it->first.c_str(), it->second) != 0)
                throw osError(it->first, "be given its permissions", errno);
        }
        syncFolderOrThrow(into_);
    }

private:
    // The folders a member lies in, when the archive did not list them
    // before it (paths are checked relative, never through a link: the
    // restore makes no links).
    void makeParents(const std::filesystem::path& target)
    {
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec)
            throw osError(target.parent_path(), "be made", ec.value());
    }

    std::filesystem::path into_;
    std::vector<std::pair<std::filesystem::path, unsigned>> folders_;
    std::filesystem::path target_;
    unsigned mode_ = 0;
    struct timespec mtime_ {};
    int fd_ = -1;
    std::uint64_t written_ = 0;
};

// What the archive's files take on the file system of `folder`: each file
// in whole blocks, and a block per folder and file for its entry.
std::uint64_t spaceNeeded(const ArchiveReading& reading, std::uint64_t block)
{
    std::uint64_t need = block;
    for (const ArchiveMember& m : reading.members)
        need += (m.size + block - 1) / block * block + block;
    return need;
}

std::string megabytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// Leftovers of restores cut off earlier, beside the target: an unfinished
// folder is removed; a whole one (the old folder a swap put there just
// before the kill) is kept as a safety copy. A folder another restore
// holds is left alone.
void clearLeftovers(const std::filesystem::path& target, std::ostream& out)
{
    const std::string prefix = "." + target.filename().string() + ".restore-";
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0)
            continue;
        std::error_code ec;
        if (!entry.is_directory(ec) || entry.is_symlink(ec))
            continue;  // a restore makes folders only: anything else is not its
        if (!store::FolderLock(entry.path()).held())
            continue;  // another restore is at work there
        if (std::filesystem::exists(std::filesystem::symlink_status(entry.path() / kUnfinishedMark))) {
            removeTree(entry.path());
            out << "removed " << entry.path().string() << ", left by a restore that was cut off\n";
        } else {
            const std::filesystem::path kept =
                freeName(target.parent_path(), target.filename().string() + ".before-restore-" + nowStamp(), "");
            putInPlace(entry.path(), kept);
            out << "kept " << entry.path().string() << ", left by a restore that was cut off, as " << kept.string()
                << '\n';
        }
    }
}

}  // namespace

// Steps (TARGET in folder P):
//   1. TARGET, when it exists, only with --replace, and under its folder
//      lock (held to the end), so the program cannot have it open;
//   2. leftovers of a restore cut off earlier (P/.TARGET.restore-*, not
//      held by a restore still running) cleared and reported;
//   3. the archive read through and checked in memory (tools/archive_check.h):
//      every member against the manifest, every table; no journal that is
//      not idle; nothing written yet;
//   4. the free space of P's file system against what the manifest declares;
//   5. the archive read again into a new folder P/.TARGET.restore-XXXXXX
//      (marked unfinished), each member bound to what step 3 found (its
//      bytes never past the declared size, its hash the same), every file
//      and folder synced, the mark removed; any problem stops here, TARGET
//      untouched;
//   6. put in place: swapped with TARGET in one rename (RENAME_EXCHANGE)
//      and the old folder renamed to TARGET.before-restore-DATE; or, where
//      the file system cannot swap, TARGET renamed to that name and the new
//      folder to TARGET; a new TARGET by one rename; P synced;
//   7. safety copies of earlier restores removed: one is kept, the newest.
// A kill before step 6 leaves TARGET wholly old, after it wholly new.
int restore(const std::filesystem::path& archive, const std::filesystem::path& targetArgument, bool replace,
            std::ostream& out, std::ostream& err)
{
    const std::filesystem::path target = plainFolder(targetArgument);
    const std::filesystem::path parent = target.parent_path();
    try {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(target, ec);
        const bool exists = std::filesystem::exists(status);
        std::optional<store::FolderLock> lock;
        if (exists) {
            if (!std::filesystem::is_directory(status)) {
                err << target.string() << ": exists and is no folder; the restore stops\n";
                return kExitUnreadable;
            }
            if (!replace) {
                err << target.string() << ": exists; give --replace to put the backup in its place\n";
                return kExitUsage;
            }
            lock.emplace(target);
            if (!lock->held()) {
                err << inUseFolderLine(target) << '\n';
                return kExitInUse;
            }
        } else if (!std::filesystem::is_directory(parent)) {
            err << parent.string() << ": no such folder (is the disk or stick mounted?)\n";
            return kExitUnreadable;
        }
        struct Closing {
            int fd;
            ~Closing() { ::close(fd); }
        } fd{openArchive(archive)};
        clearLeftovers(target, out);

        const ArchiveCheck check = checkArchive(fd.fd, archive.string());
        for (const std::string& note : check.notes)
            out << note << '\n';
        if (!check.sound()) {
            for (const std::string& problem : check.problems)
                err << problem << '\n';
            err << target.string() << ": left as it was\n";
            return kExitUnreadable;
        }
        struct statvfs fs {};
        if (::statvfs(parent.c_str(), &fs) != 0)
            throw osError(parent, "be read", errno);
        const std::uint64_t block = fs.f_frsize ? fs.f_frsize : 4096;
        const std::uint64_t need = spaceNeeded(check.reading, block);
        const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * block;
        if (need > free) {
            err << parent.string() << ": not enough free space: the backup holds " << megabytes(need)
                << ", the disk has " << megabytes(free) << " free; " << target.string() << ": left as it was\n";
            return kExitUnreadable;
        }

        std::string pattern = (parent / ("." + target.filename().string() + ".restore-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw osError(parent, "take a new folder", errno);
        Scratch fresh(pattern);
        store::FolderLock freshLock(fresh.path());
        const std::filesystem::path mark = fresh.path() / kUnfinishedMark;
        const int markFd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (markFd < 0)
            throw osError(mark, "be made", errno);
        ::close(markFd);
        syncFolderOrThrow(fresh.path());
        syncFolderOrThrow(parent);
        {
            FolderSink sink(fresh.path());
            const ArchiveReading again = readArchive(fd.fd, archive.string(), sink, &check.reading.members);
            if (!again.problems.empty() || again.manifest != check.reading.manifest) {
                for (const std::string& problem : again.problems)
                    err << problem << '\n';
                if (again.problems.empty())
                    err << archive.string() << ": changed while it was restored\n";
                err << target.string() << ": left as it was\n";
                return kExitUnreadable;
            }
            sink.finish();
        }
        mode_t mode = 0;
        struct stat st {};
        if (exists && ::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 01777;
        } else {
            mode = ::umask(0);
            ::umask(mode);
            mode = 0777 & ~mode;
        }
        if (::unlink(mark.c_str()) != 0)
            throw osError(mark, "be removed", errno);
        syncFolderOrThrow(fresh.path());
        if (::chmod(fresh.path().c_str(), mode | S_IRWXU) != 0)
            throw osError(fresh.path(), "be given its permissions", errno);
        std::filesystem::path kept;
        if (exists) {
            kept = freeName(parent, target.filename().string() + ".before-restore-" + nowStamp(), "");
            if (swapFolders(fresh.path(), target)) {
                fresh.release();  // it is TARGET now; its old name holds the old folder
                syncFolderOrThrow(parent);
                putInPlace(pattern, kept);
            } else if (flagsUnsupported(errno)) {
                // Two renames: between them TARGET is briefly absent, the
                // old folder whole under the kept name.
                putInPlace(target, kept);
                try {
                    putInPlace(fresh.path(), target);
                } catch (...) {
                    putInPlace(kept, target);
                    throw;
                }
                fresh.release();
            } else {
                throw osError(target, "be put in place", errno);
            }
        } else {
            putInPlace(fresh.path(), target);
            fresh.release();
        }
        syncFolderOrThrow(parent);
        out << "restored " << check.files << " files into " << target.string() << '\n';
        if (exists)
            out << "the folder it replaced is kept as " << kept.string() << " until the next restore\n";
        for (const std::filesystem::path& earlier : safetyCopiesOf(parent, target.filename().string())) {
            if (earlier == kept)
                continue;
            if (!store::FolderLock(earlier).held()) {
                out << earlier.string() << ": in use (the program has it open), so it stays\n";
                continue;
            }
            removeTree(earlier);
            out << "removed " << earlier.string() << ", the folder an earlier restore replaced\n";
        }
        return kExitDone;
    } catch (const std::filesystem::filesystem_error& e) {
        err << "qortool restore: " << filesystemLine(e) << '\n';
        return kExitUnreadable;
    } catch (const std::exception& e) {
        err << "qortool restore: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

}  // namespace qor::tools
