// qortool backup, verify and restore.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "core/clock.h"
#include "store/folder_lock.h"
#include "store/journal.h"
#include "store/locked_file.h"
#include "store/table_check.h"
#include "tools/backup_archive.h"
#include "tools/commands.h"

namespace qor::tools {
namespace {

bool isTable(const std::filesystem::path& relative)
{
    std::string extension = relative.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".dbf";
}

// The folder as an absolute path without a trailing separator, so its name
// and the folder beside it are known.
std::filesystem::path plainFolder(const std::filesystem::path& folder)
{
    std::filesystem::path p = std::filesystem::absolute(folder).lexically_normal();
    if (p.filename().empty() && p.has_parent_path() && p != p.root_path())
        p = p.parent_path();
    return p;
}

std::string two(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

std::filesystem::path defaultArchive(const std::filesystem::path& folder)
{
    const Moment now = Clock::fromEnvironment().now();
    const int minutes = now.secondsOfDay / 60;
    const std::string stamp = now.date.toStored() + "-" + two(minutes / 60) + two(minutes % 60);
    return folder.parent_path() / (folder.filename().string() + "-" + stamp + ".tar.zst");
}

std::string inUseFolderLine(const std::filesystem::path& folder)
{
    return folder.string() + ": in use (the program has this working folder open); close it there and try again";
}

// Renames without replacing what is there (false with errno EEXIST), or
// swaps the two names atomically.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}
bool exchange(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Every table of an extracted archive checked; the problems, each naming
// the table. A table the manifest says was archived damaged is told as a
// note instead.
std::vector<std::string> checkTables(const std::filesystem::path& archive, const Extraction& extraction,
                                     const std::filesystem::path& folder, std::ostream& out, int& tables)
{
    std::vector<std::string> problems;
    for (const ArchiveMember& member : extraction.members) {
        if (member.folder || !isTable(member.path))
            continue;
        ++tables;
        const store::CheckReport report = store::checkTable(folder / member.path);
        if (report.problems.empty() && report.status == store::CheckReport::Status::Checked)
            continue;
        if (extraction.damaged.count(member.path)) {
            out << archive.string() << ": " << member.path << ": damaged, archived so with --force\n";
            continue;
        }
        for (const std::string& problem : report.problems)
            problems.push_back(archive.string() + ": " + member.path + ": " + problem);
        if (report.problems.empty())
            problems.push_back(archive.string() + ": " + member.path + ": cannot be checked");
    }
    return problems;
}

// Reads the archive into `into` and checks it whole: its manifest and every
// table. True when it is sound; the problems are on `err`.
bool extractAndCheck(const std::filesystem::path& archive, const std::filesystem::path& into, bool durable,
                     std::ostream& out, std::ostream& err, std::size_t& files, int& tables)
{
    Extraction extraction = extractArchive(archive, into, durable);
    std::vector<std::string> problems = std::move(extraction.problems);
    if (problems.empty())
        problems = checkTables(archive, extraction, into, out, tables);
    for (const std::string& problem : problems)
        err << problem << '\n';
    files = 0;
    for (const ArchiveMember& m : extraction.members)
        files += m.folder ? 0 : 1;
    return problems.empty();
}

// A temporary folder that is removed (with what it holds) unless released.
class ScratchFolder {
public:
    explicit ScratchFolder(std::filesystem::path path) : path_(std::move(path)) {}
    ~ScratchFolder()
    {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ec);
            std::filesystem::remove_all(path_, ec);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void release() { path_.clear(); }

private:
    std::filesystem::path path_;
};

std::filesystem::path makeTempFolder(const std::filesystem::path& pattern)
{
    std::string text = pattern.string() + "XXXXXX";
    if (::mkdtemp(text.data()) == nullptr)
        throw std::runtime_error(pattern.parent_path().string() + ": cannot make a folder: " + std::strerror(errno));
    return text;
}

}  // namespace

// Steps:
//   1. the folder lock, held to the end: the program cannot start meanwhile,
//      and a folder it has open is refused (exit 3);
//   2. no pending journal: the tables may hold half an action;
//   3. every table checked; a damaged one stops the backup unless --force;
//   4. the archive written to ARCHIVE.partial-PID beside it, synced;
//   5. renamed to ARCHIVE (never over an existing file), the folder synced.
// A backup cut off before step 5 leaves only the .partial file.
int backup(const std::filesystem::path& folderArgument, const std::filesystem::path& archiveArgument, bool force,
           std::ostream& out, std::ostream& err)
{
    const std::filesystem::path folder = plainFolder(folderArgument);
    std::filesystem::path partial;
    try {
        if (!std::filesystem::is_directory(folder)) {
            err << folder.string() << ": no working folder there\n";
            return kExitUnreadable;
        }
        store::FolderLock lock(folder);
        if (!lock.held()) {
            err << inUseFolderLine(folder) << '\n';
            return kExitInUse;
        }
        // A journal whose actions are all in the tables (or that never
        // committed) is harmless: the program's next start removes it.
        if (store::journalState(folder) == store::JournalState::Pending) {
            err << folder.string() << ": an action was cut off and its journal (" << store::kJournalFileName
                << ") is pending; start the program once on this folder to finish it, then back up again\n";
            return kExitUnreadable;
        }
        const std::vector<std::filesystem::path> contents = folderContents(folder);
        std::set<std::string> damaged;
        for (const std::filesystem::path& relative : contents) {
            if (!isTable(relative) || !std::filesystem::is_regular_file(folder / relative))
                continue;
            const std::string name = relative.generic_string();
            const store::CheckReport report = store::checkTable(folder / relative);
            if (report.status == store::CheckReport::Status::InUse) {
                err << inUseLine(name) << '\n';
                return kExitInUse;
            }
            if (report.problems.empty())
                continue;
            for (const std::string& problem : report.problems)
                err << name << ": " << problem << '\n';
            damaged.insert(name);
        }
        if (!damaged.empty() && !force) {
            err << folder.string() << ": damaged tables; the backup stops (--force archives them as they are)\n";
            return kExitUnreadable;
        }
        for (const std::string& name : damaged)
            err << name << ": damaged, archived anyway (--force)\n";

        const std::filesystem::path archive =
            archiveArgument.empty() ? defaultArchive(folder) : std::filesystem::absolute(archiveArgument);
        if (std::filesystem::exists(std::filesystem::symlink_status(archive))) {
            err << archive.string() << ": exists; give another archive name\n";
            return kExitUnreadable;
        }
        partial = archive.string() + ".partial-" + std::to_string(::getpid());
        const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            throw std::runtime_error(partial.string() + ": cannot be made: " + std::strerror(errno));
        std::vector<ArchiveMember> members;
        try {
            members = writeArchive(fd, folder, contents, damaged);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0)
            throw std::runtime_error(partial.string() + ": cannot be written: " + std::strerror(errno));
        if (!renameNoReplace(partial, archive))
            throw std::runtime_error(archive.string() + ": cannot be put in place: " + std::strerror(errno));
        partial.clear();
        store::syncFolder(archive.parent_path());
        std::size_t files = 0;
        std::uint64_t bytes = 0;
        for (const ArchiveMember& m : members) {
            files += m.folder ? 0 : 1;
            bytes += m.size;
        }
        out << "backed up " << files << " files (" << bytes << " bytes) to " << archive.string() << '\n';
        return kExitDone;
    } catch (const std::exception& e) {
        std::error_code ec;
        if (!partial.empty())
            std::filesystem::remove(partial, ec);
        err << "qortool backup: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

int verify(const std::filesystem::path& archive, std::ostream& out, std::ostream& err)
{
    try {
        ScratchFolder scratch(makeTempFolder(std::filesystem::temp_directory_path() / "qortool-verify-"));
        std::size_t files = 0;
        int tables = 0;
        if (!extractAndCheck(archive, scratch.path(), false, out, err, files, tables))
            return kExitUnreadable;
        out << archive.string() << ": sound, " << files << " files, " << tables << " tables\n";
        return kExitDone;
    } catch (const std::exception& e) {
        err << "qortool verify: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

// Steps (TARGET in folder P):
//   1. TARGET, when it exists, only with --replace, and under its folder
//      lock (held to the end), so the program cannot have it open;
//   2. leftovers of a restore cut off earlier (P/.TARGET.restore-*, not
//      held by a restore still running) removed and reported;
//   3. the archive read into a new folder P/.TARGET.restore-XXXXXX, every
//      file and folder synced, the manifest and every table checked; any
//      problem stops here, TARGET untouched;
//   4. the new folder put in place in one rename: swapped with TARGET
//      (RENAME_EXCHANGE) or renamed to the new name; P synced;
//   5. after a swap, the old folder (now under the temporary name) removed.
// A kill before step 4 leaves TARGET wholly old, after it wholly new; what
// is left under the temporary name is step 2's work next time.
int restore(const std::filesystem::path& archive, const std::filesystem::path& targetArgument, bool replace,
            std::ostream& out, std::ostream& err)
{
    const std::filesystem::path target = plainFolder(targetArgument);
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
        }
        const std::filesystem::path parent = target.parent_path();
        const std::string prefix = "." + target.filename().string() + ".restore-";
        for (const auto& entry : std::filesystem::directory_iterator(parent)) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0)
                continue;
            if (!store::FolderLock(entry.path()).held())
                continue;  // another restore is at work there
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(entry.path());
            out << "removed " << entry.path().string() << ", left by a restore that was cut off\n";
        }

        ScratchFolder fresh(makeTempFolder(parent / prefix));
        store::FolderLock freshLock(fresh.path());
        std::size_t files = 0;
        int tables = 0;
        if (!extractAndCheck(archive, fresh.path(), true, out, err, files, tables)) {
            err << target.string() << ": left as it was\n";
            return kExitUnreadable;
        }
        struct stat st {};
        mode_t mode = 0;
        if (exists && ::stat(target.c_str(), &st) == 0) {
            mode = st.st_mode & 07777;
        } else {
            mode = ::umask(0);
            ::umask(mode);
            mode = 0777 & ~mode;
        }
        ::chmod(fresh.path().c_str(), mode);
        store::syncFolder(fresh.path());
        store::syncFolder(parent);
        if (exists ? !exchange(fresh.path(), target) : !renameNoReplace(fresh.path(), target))
            throw std::runtime_error(target.string() + ": cannot be put in place: " + std::strerror(errno));
        store::syncFolder(parent);
        // The target is restored from here on: a failure to remove the old
        // folder is told, and left for the next restore to clear.
        if (exists) {
            std::filesystem::remove_all(fresh.path(), ec);
            if (ec)
                err << fresh.path().string() << ": the old folder could not be removed (" << ec.message()
                    << "); the next restore removes it\n";
            else
                store::syncFolder(parent);
        }
        fresh.release();
        out << "restored " << files << " files into " << target.string() << '\n';
        return kExitDone;
    } catch (const std::exception& e) {
        err << "qortool restore: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

}  // namespace qor::tools
