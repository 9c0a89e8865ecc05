/*
 * Path and descriptor helpers that report failure by throwing an exception whose text can be shown
 * to the user.
 */
#include "tools/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "tools/os_words.h"

namespace qor::tools {

// "/srv/shop/" and "/srv/shop/." both become "/srv/shop". The root keeps its slash, as it has no
// name to uncover.
std::filesystem::path plainFolder(const std::filesystem::path& folder)
{
    std::filesystem::path p = std::filesystem::absolute(folder).lexically_normal();
    if (p.filename().empty() && p.has_parent_path() && p != p.root_path())
        p = p.parent_path();
    return p;
}

void syncFolderOrThrow(const std::filesystem::path& folder)
{
    // An empty path, as parent_path() gives for a bare file name, means the current directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw osError(folder, "be synced", errno);
    const int result = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throw osError(folder, "be synced", error);
}

// The caller owns the returned descriptor and must close it.
int openArchive(const std::filesystem::path& archive)
{
    // O_NONBLOCK: opening a FIFO never waits for a writer.
    const int fd = ::open(archive.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw osError(archive, "be read", errno);
    // The check is made on the open descriptor, so it concerns the very file that will be read,
    // even if the path is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error(archive.string() + ": not a file (a folder, a FIFO or a device): no archive");
    }
    ::fcntl(fd, F_SETFL, 0);
    // O_NONBLOCK was needed only for the open and has just been cleared, so the caller gets
    // ordinary blocking reads.
    return fd;
}

}  // namespace qor::tools
