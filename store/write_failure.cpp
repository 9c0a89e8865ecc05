/*
 * Puts a failed write into words for the operator: where it happened, why, and what became of the
 * action. writeFailureLines() builds these three lines from the error's operand, its system error
 * number and an outcome supplied by the caller. isWriteFailure() tells callers which errors
 * qualify, and outcomeOf() translates the journal's verdict into an outcome.
 */
#include "store/write_failure.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

namespace qor::store {
namespace {

std::string spaceLeft(const std::filesystem::path& folder)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return "The disk is full in " + folder.string() + ".";
    // Counts the blocks open to ordinary users, not those reserved for root. Both factors are
    // widened first so the product cannot overflow a 32-bit type.
    const unsigned long long bytes =
        static_cast<unsigned long long>(info.f_bavail) * static_cast<unsigned long long>(info.f_frsize);
    // Whole units, rounded down: 9.5 MB free shows as "9728 KB", 10.7 MB as "10 MB".
    const std::string amount = bytes >= 10ull * 1024 * 1024 ? std::to_string(bytes / (1024 * 1024)) + " MB"
                                                            : std::to_string(bytes / 1024) + " KB";
    return "The disk is full: " + amount + " free in " + folder.string() + ".";
}

std::string causeInWords(const std::filesystem::path& folder, int osError)
{
    switch (osError) {
        case ENOSPC:
        case EDQUOT:
            return spaceLeft(folder);
        case EIO:
            return "The disk reported an input/output error.";
        case EROFS:
            return "The file system is read-only.";
        case EACCES:
        case EPERM:
            return "Permission denied: the program may not write there.";
        default:
            return std::string("The system says: ") + std::strerror(osError) + ".";
    }
}

std::string outcomeInWords(WriteOutcome outcome, int osError)
{
    // A used-up quota counts as a full disk, as in causeInWords(), so the hint to free space goes
    // with both.
    const bool full = osError == ENOSPC || osError == EDQUOT;
    const std::string then = full ? "when it next starts (free some space on the disk first)" : "when it next starts";
    switch (outcome) {
        case WriteOutcome::NotRecorded:
            return "Nothing of this action was recorded: the tables are as they were before it.";
        case WriteOutcome::Recorded:
            return "This action is recorded: the program finishes writing it into the tables " + then + ".";
        case WriteOutcome::Unknown:
            return "It could not be made sure whether this action was recorded: if it was, the program finishes it " +
                   then + "; look at the tables then.";
        case WriteOutcome::ShutDown:
            return "Every action is recorded: the program finishes writing the last ones into the tables " + then + ".";
    }
    return {};
}

}  // namespace

// ShutDown has no counterpart here; WorkAreas::closeAll() passes it directly.
WriteOutcome outcomeOf(FailedCommit failed)
{
    switch (failed) {
        case FailedCommit::Recorded:
            return WriteOutcome::Recorded;
        case FailedCommit::Unknown:
            return WriteOutcome::Unknown;
        case FailedCommit::NotRecorded:
            break;
    }
    return WriteOutcome::NotRecorded;
}

bool isWriteFailure(const RuntimeError& error)
{
    // Without a system error number there is no cause to put into words, so such an error does not
    // count, whatever its code.
    if (error.subsystem() != "DBFNTX" || !error.osError())
        return false;
    return error.code() == 1011 || error.code() == 1004 || error.code() == 1006;
}

std::vector<std::string> writeFailureLines(const std::filesystem::path& folder, const RuntimeError& error,
                                           WriteOutcome outcome)
{
    const std::filesystem::path named(error.operand());
    // A relative operand is taken from the working folder. An empty one yields that folder itself,
    // so the line then starts with "Folder: ". A path that does not exist is labelled "File: ".
    const std::filesystem::path where = named.is_absolute() ? named : folder / named;
    const bool isFolder = std::filesystem::is_directory(where);
    const int osError = error.osError().value_or(0);
    return {(isFolder ? "Folder: " : "File: ") + where.lexically_normal().string(), causeInWords(folder, osError),
            outcomeInWords(outcome, osError)};
}

}  // namespace qor::store
