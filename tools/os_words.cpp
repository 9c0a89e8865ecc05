/*
 * Turns errno values into sentences for the user. causeInWords holds the table, and the other
 * functions put a path or the start of a line in front of its answer. osLine and osError take the
 * number from the caller, filesystemLine takes it from the exception, and storeLineInWords reads
 * it back out of a finished text line.
 */
#include "tools/os_words.h"

#include <cerrno>
#include <cstring>

namespace qor::tools {

std::string causeInWords(int error)
{
    switch (error) {
        case ENOSPC:
            return "the disk is full";
        case EDQUOT:
            return "the disk quota is used up";
        case EACCES:
        case EPERM:
            return "permission denied";
        case ENOENT:
            return "no such file or folder";
        case ENOTDIR:
            return "a part of the path is no folder";
        case EROFS:
            return "the disk is read-only";
        case EIO:
            return "the disk failed to read or write (input/output error): check the disk or stick";
        case EEXIST:
            return "it exists already";
        case EISDIR:
            return "it is a folder";
        case ENOTEMPTY:
            return "the folder is not empty";
        case ENAMETOOLONG:
            return "the name is too long";
        case EXDEV:
            return "it is on another disk";
        case EBUSY:
            return "it is in use";
        case EMFILE:
        case ENFILE:
            return "too many files are open";
        case ENOMEM:
            return "the memory is used up";
        case EFBIG:
            return "the file is too large for this disk";
        case ELOOP:
            return "too many links in the path";
        case ENXIO:
        case ENODEV:
            return "the device is not there (is the disk or stick connected?)";
        default:
            // Rare causes keep the system's words, which still say what happened.
            return std::strerror(error);
    }
}

std::string osLine(const std::filesystem::path& path, const std::string& doing, int error)
{
    return path.string() + ": cannot " + doing + ": " + causeInWords(error);
}

std::runtime_error osError(const std::filesystem::path& path, const std::string& doing, int error)
{
    return std::runtime_error(osLine(path, doing, error));
}

std::string filesystemLine(const std::filesystem::filesystem_error& e)
{
    // An exception without a path is reported against the current folder, so the line still starts
    // with a path.
    const std::filesystem::path& path = e.path1().empty() ? std::filesystem::current_path() : e.path1();
    // Only numbers of these two categories are looked up as errno values; a number from another
    // category could match an unrelated cause, so EIO stands in for it.
    const int error = e.code().category() == std::generic_category() || e.code().category() == std::system_category()
                          ? e.code().value()
                          : EIO;
    return path.string() + ": " + causeInWords(error);
}

std::string storeLineInWords(const std::string& line)
{
    const std::string mark = " (DOS Error ";
    // The last mark is taken, so a file name that contains the same words earlier in the line does
    // not confuse the search.
    const std::size_t at = line.rfind(mark);
    if (at == std::string::npos || line.back() != ')')
        return line;
    // The digits lie between the mark and the closing bracket. In "x (DOS Error 2)" the length is
    // 15, at is 1 and the mark has 12 characters, so 15 - 1 - 1 - 12 = 1 character is taken, "2",
    // and the result is "x: no such file or folder".
    const std::string number = line.substr(at + mark.size(), line.size() - 1 - at - mark.size());
    // With one to six digits and nothing else, std::stoi cannot throw: the largest value is
    // 999999.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 6)
        return line;
    const int error = std::stoi(number);
    // The store opens only regular files: EINVAL is its word for anything else.
    const std::string cause = error == EINVAL ? "not a file (a FIFO or a device)" : causeInWords(error);
    return line.substr(0, at) + ": " + cause;
}

}  // namespace qor::tools
