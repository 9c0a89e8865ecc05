#include "tools/file_moves.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tools/os_words.h"

namespace qor::tools {
namespace {

// A descriptor closed when it goes.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void removeAt(int parent, const char* name, const std::filesystem::path& path);

// Empties the folder open as `fd` (already opened up for writing).
void emptyFolder(int fd, const std::filesystem::path& path)
{
    const int listing = ::dup(fd);
    if (listing < 0)
        throw osError(path, "be read", errno);
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        const int error = errno;
        ::close(listing);
        throw osError(path, "be read", error);
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0)
        throw osError(path, "be read", error);
    for (const std::string& name : names)
        removeAt(fd, name.c_str(), path / name);
}

void removeAt(int parent, const char* name, const std::filesystem::path& path)
{
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        throw osError(path, "be removed", errno);
    }
    if (S_ISDIR(st.st_mode)) {
        // O_NOFOLLOW: a link put there meanwhile is refused, never entered.
        Descriptor folder{::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
        if (folder.fd < 0 && errno == EACCES) {
            // A folder without read or search permission: opened up first
            // (fchmodat does not follow a link: AT_SYMLINK_NOFOLLOW is not
            // supported for it, but the entry was just seen as a folder and
            // O_PATH below pins it).
            Descriptor pinned{::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
            if (pinned.fd < 0)
                throw osError(path, "be removed", errno);
            const std::string proc = "/proc/self/fd/" + std::to_string(pinned.fd);
            if (::chmod(proc.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0)
                throw osError(path, "be removed", errno);
            folder.fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (folder.fd < 0)
            throw osError(path, "be removed", errno);
        if ((st.st_mode & S_IRWXU) != S_IRWXU && ::fchmod(folder.fd, (st.st_mode & 07777) | S_IRWXU) != 0)
            throw osError(path, "be removed", errno);
        emptyFolder(folder.fd, path);
        if (::unlinkat(parent, name, AT_REMOVEDIR) != 0 && errno != ENOENT)
            throw osError(path, "be removed", errno);
        return;
    }
    if (::unlinkat(parent, name, 0) != 0 && errno != ENOENT)
        throw osError(path, "be removed", errno);
}

// An OS lock on a folder, held while the name is checked and taken.
class FolderFlock {
public:
    explicit FolderFlock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0)
            throw osError(folder, "be opened", errno);
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                break;  // no locks there (some shares): the check alone stands
    }
    ~FolderFlock() { ::close(fd_); }
    FolderFlock(const FolderFlock&) = delete;
    FolderFlock& operator=(const FolderFlock&) = delete;

private:
    int fd_;
};

}  // namespace

bool flagsUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

void putInPlace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (!flagsUnsupported(errno))
        throw osError(to, "be put in place", errno);
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        throw osError(from, "be put in place", errno);
    if (S_ISREG(st.st_mode)) {
        // A hard link takes a name only when it is free.
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) != 0)
                throw osError(from, "be removed", errno);
            return;
        }
        if (errno == EEXIST)
            throw osError(to, "be put in place", EEXIST);
        // FAT and some shares have no hard links: on to the checked rename.
    }
    FolderFlock lock(to.parent_path());
    if (::lstat(to.c_str(), &st) == 0)
        throw osError(to, "be put in place", EEXIST);
    if (errno != ENOENT)
        throw osError(to, "be put in place", errno);
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw osError(to, "be put in place", errno);
}

bool swapFolders(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

void removeTree(const std::filesystem::path& folder)
{
    const std::filesystem::path parent = folder.parent_path().empty() ? "." : folder.parent_path();
    Descriptor fd{::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fd.fd < 0)
        throw osError(parent, "be opened", errno);
    removeAt(fd.fd, folder.filename().c_str(), folder);
}

}  // namespace qor::tools
