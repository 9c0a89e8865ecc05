// qortool backup: one archive of a working folder, and the old ones pruned.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "store/folder_lock.h"
#include "store/journal.h"
#include "store/table_check.h"
#include "tools/backup_archive.h"
#include "tools/backup_names.h"
#include "tools/commands.h"
#include "tools/file_moves.h"
#include "tools/os_words.h"
#include "tools/tool_files.h"

namespace qor::tools {
namespace {

bool isTable(const std::filesystem::path& relative)
{
    std::string extension = relative.extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".dbf";
}

// The journal left out of every archive: idle or finished (its actions are
// all in the tables) or torn (its action never happened), it holds nothing
// the tables lack, and an archive carrying one would not restore.
bool leftOut(const std::filesystem::path& relative)
{
    return relative == store::kJournalFileName;
}

// Writes the archive to a partial file beside `archive` and gives it that
// name; a name taken meanwhile (another backup in the same second) gives
// the next free one when `renameable`. Returns the name it got.
std::filesystem::path writeInPlace(const std::filesystem::path& folder,
                                   const std::vector<std::filesystem::path>& contents,
                                   const std::set<std::string>& damaged, std::filesystem::path archive, bool renameable,
                                   std::vector<ArchiveMember>& members)
{
    const std::filesystem::path partial = archive.string() + ".partial-" + std::to_string(::getpid());
    struct Partial {
        std::filesystem::path path;
        ~Partial()
        {
            if (!path.empty())
                ::unlink(path.c_str());
        }
    } cleanUp{partial};
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw osError(partial, "be made", errno);
    try {
        members = writeArchive(fd, folder, contents, damaged, archive, nowSeconds());
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        throw osError(archive, "be written", error);
    }
    if (::close(fd) != 0)
        throw osError(archive, "be written", errno);
    for (int attempt = 0;; ++attempt) {
        try {
            putInPlace(partial, archive);
            break;
        } catch (const std::runtime_error&) {
            if (!renameable || attempt >= 100 || !std::filesystem::exists(std::filesystem::symlink_status(archive)))
                throw;
            archive = freeName(archive.parent_path(), archive.stem().stem().string(), ".tar.zst");
        }
    }
    cleanUp.path.clear();
    syncFolderOrThrow(archive.parent_path());
    return archive;
}

}  // namespace

// Steps:
//   1. the folder lock, held to the end: the program cannot start meanwhile,
//      and a folder it has open is refused (exit 3);
//   2. no pending journal: the tables may hold half an action;
//   3. every table checked; a damaged one stops the backup unless --force;
//   4. the archive written to ARCHIVE.partial-PID beside it, synced;
//   5. given its name (never over an existing file), the folder synced;
//   6. with --keep N, the folder's archives in DIR but the N newest removed.
// A backup cut off before step 5 leaves only the .partial file.
int backup(const BackupRequest& request, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path folder = plainFolder(request.folder);
    try {
        if (!std::filesystem::is_directory(folder)) {
            err << folder.string() << ": no working folder there\n";
            return kExitUnreadable;
        }
        // A name that is no folder and no archive's name (one ending in
        // .tar.zst) is a folder that is missing: a stick that is not
        // mounted, where the nightly backup must not make a file of that
        // name in its place.
        const std::string given = request.archive.string();
        if (!given.empty() && !std::filesystem::is_directory(request.archive) &&
            (given.back() == '/' || !given.ends_with(".tar.zst"))) {
            err << plainFolder(request.archive).string()
                << ": no such folder (is the disk or stick mounted?); an archive's own name ends in .tar.zst\n";
            return kExitUnreadable;
        }
        // Where the archive goes: a folder gets a new archive named after
        // the working folder and the moment; any other name is the archive.
        std::filesystem::path archive;
        std::filesystem::path intoFolder;
        if (request.archive.empty()) {
            archive = folder.parent_path() / (folder.filename().string() + "-" + nowStamp().substr(0, 13) + ".tar.zst");
        } else if (std::filesystem::is_directory(request.archive)) {
            intoFolder = plainFolder(request.archive);
        } else {
            archive = std::filesystem::absolute(request.archive).lexically_normal();
            if (!std::filesystem::is_directory(archive.parent_path())) {
                err << archive.parent_path().string() << ": no such folder (is the disk or stick mounted?)\n";
                return kExitUnreadable;
            }
        }
        // Archives inside the folder would be archived the next night, and
        // the next, each backup holding all the ones before it.
        const std::filesystem::path destination = intoFolder.empty() ? archive.parent_path() : intoFolder;
        const auto [end, at] = std::mismatch(folder.begin(), folder.end(), destination.begin(), destination.end());
        if (end == folder.end()) {
            err << destination.string() << ": inside the working folder " << folder.string()
                << "; back up to another disk or folder\n";
            return kExitUsage;
        }
        if (request.keep && intoFolder.empty()) {
            err << "qortool backup: --keep needs a folder to back up into (qortool backup FOLDER DIR --keep N)\n";
            return kExitUsage;
        }
        if (!archive.empty() && std::filesystem::exists(std::filesystem::symlink_status(archive))) {
            err << archive.string() << ": exists; give another archive name, or a folder to back up into\n";
            return kExitUnreadable;
        }

        store::FolderLock lock(folder);
        if (!lock.held()) {
            err << folder.string()
                << ": in use (the program has this working folder open); a backup needs it closed: back up after "
                   "\"shut down software\", or let the program back up at closing time\n";
            return kExitInUse;
        }
        // A journal whose actions are all in the tables (or that never
        // committed) is harmless: the program's next start removes it.
        const store::JournalReading journal = store::readJournal(folder);
        if (journal.state == store::JournalState::Pending) {
            err << folder.string() << ": an action was cut off and its journal (" << store::kJournalFileName
                << ") is pending; start the program once on this folder to finish it, then back up again\n";
            return kExitUnreadable;
        }
        // A journal the program refuses to replay: the tables may hold part
        // of an action, and the owner has to decide before anything is kept.
        if (journal.state == store::JournalState::Refused) {
            err << folder.string() << ": its journal (" << store::kJournalFileName
                << ") is one the program refuses to replay, so the tables may hold part of an action:";
            for (const std::string& why : journal.why)
                err << "\n  " << why;
            err << "\nstart the program on this folder for what to do, then back up again\n";
            return kExitUnreadable;
        }
        std::vector<std::filesystem::path> contents = folderContents(folder);
        std::erase_if(contents, leftOut);
        std::set<std::string> damaged;
        for (const std::filesystem::path& relative : contents) {
            if (!isTable(relative) || !std::filesystem::is_regular_file(folder / relative))
                continue;
            const std::string name = relative.generic_string();
            const store::CheckReport report = store::checkTable(folder / relative, {}, {}, 20);
            if (report.status == store::CheckReport::Status::InUse) {
                err << inUseLine(name) << '\n';
                return kExitInUse;
            }
            if (report.problems.empty())
                continue;
            for (const std::string& problem : report.problems)
                err << name << ": " << storeLineInWords(problem) << '\n';
            if (report.unlisted > 0)
                err << name << ": and " << (report.stoppedEarly ? "more than " : "") << report.unlisted
                    << " more problems\n";
            damaged.insert(name);
        }
        if (!damaged.empty() && !request.force) {
            err << folder.string() << ": damaged tables; the backup stops (--force archives them as they are)\n";
            return kExitUnreadable;
        }
        for (const std::string& name : damaged)
            err << name << ": damaged, archived anyway (--force)\n";

        const bool named = archive.empty();
        if (named)
            archive = freeName(intoFolder, folder.filename().string() + "-" + nowStamp(), ".tar.zst");
        std::vector<ArchiveMember> members;
        archive = writeInPlace(folder, contents, damaged, archive, named, members);
        std::size_t files = 0;
        std::uint64_t bytes = 0;
        for (const ArchiveMember& m : members) {
            files += m.folder ? 0 : 1;
            bytes += m.size;
        }
        out << "backed up " << files << " files (" << bytes << " bytes) to " << archive.string() << '\n';

        if (request.keep) {
            // Oldest first; the one just made is among the newest.
            const std::vector<std::filesystem::path> archives = archivesOf(intoFolder, folder.filename().string());
            const std::size_t keep = static_cast<std::size_t>(*request.keep);
            for (std::size_t i = 0; i + keep < archives.size(); ++i) {
                if (archives[i] == archive)
                    continue;
                if (::unlink(archives[i].c_str()) != 0)
                    throw osError(archives[i], "be removed", errno);
                out << "removed the older backup " << archives[i].string() << '\n';
            }
            syncFolderOrThrow(intoFolder);
        }
        return kExitDone;
    } catch (const std::filesystem::filesystem_error& e) {
        err << "qortool backup: " << filesystemLine(e) << '\n';
        return kExitUnreadable;
    } catch (const std::exception& e) {
        err << "qortool backup: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

}  // namespace qor::tools
