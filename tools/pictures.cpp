/*
 * Copies a fixed list of pictures from the installed folder into a working folder, leaving any
 * name that already exists there alone. copyPictures walks the list and calls copyOne for each
 * missing picture. Failures are thrown as std::runtime_error, and the first one ends the run;
 * pictures already copied stay, so a later call goes on with those still missing.
 */
#include "tools/pictures.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qor {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 11> kPictures = {
    "companylogo.gif", "larrow.jpg",    "rarrow.jpg",  "VISA.jpg",     "MASTERCARD2.jpg", "interac.jpg",
    "cheque.jpg",      "QOR_small.gif", "PHOTO2a.jpg", "aboutqor.jpg", "crsmall.ico",
};

// The error number is a parameter, so callers must read errno before any other call that could
// change it.
[[noreturn]] void fail(const fs::path& file, const std::string& what, int error)
{
    throw std::runtime_error("Cannot " + what + " picture " + file.string() + ": " + std::strerror(error));
}

// A descriptor closed at the end of the scope.
struct Descriptor {
    // Negative when the open failed; the destructor then has nothing to close. Otherwise it also
    // closes the file when fail throws.
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Steps: 1. the bytes into .NAME.new-XXXXXX beside the target, synced;
// 2. renamed to NAME, never over a file that appeared meanwhile (then the
// copy is dropped and that file kept). Returns whether NAME was made.
bool copyOne(const fs::path& source, const fs::path& target)
{
    Descriptor in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        fail(source, "read", errno);
    // The temporary file shares the target's folder because a rename cannot cross file systems.
    // mkostemp replaces the XXXXXX inside this string, so afterwards it holds the real name that
    // unlink and the rename need.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".new-XXXXXX")).string();
    Descriptor out{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (out.fd < 0)
        fail(target, "write", errno);
    // Removes the temporary file before throwing. The error arrives by value, so unlink cannot
    // overwrite it.
    auto abandon = [&](const fs::path& file, const char* what, int error) {
        ::unlink(temporary.c_str());
        fail(file, what, error);
    };
    // The mask can only be read by setting it, so it is put back at once. mkostemp makes the file
    // private to its owner; with a mask of 022 the picture gets 0644, with 077 it gets 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(out.fd, 0644 & ~mask) != 0)
        abandon(target, "write", errno);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            abandon(source, "read", errno);
        if (n == 0)
            break;
        // write may take fewer bytes than offered, so the rest is offered again from done onwards.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.fd, buffer + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A result of 0 sets no errno, so EIO is reported in its place.
            if (w <= 0)
                abandon(target, "write", w < 0 ? errno : EIO);
            done += w;
        }
    }
    // Synced before the rename, so that the final name does not appear ahead of its contents after
    // a power cut.
    if (::fsync(out.fd) != 0)
        abandon(target, "write", errno);
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (error == EEXIST)
            return false;
        fail(target, "write", error);
    }
    return true;
}

}  // namespace

std::vector<std::string_view> pictureFileNames()
{
    return {kPictures.begin(), kPictures.end()};
}

fs::path installedPicturesFolder()
{
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        throw std::runtime_error("Cannot find the installed pictures: the program's own path is unknown (" +
                                 ec.message() + ")");
    // Two steps up from the program file: /usr/bin/qortool leads to /usr/share/qor/pictures.
    return program.parent_path().parent_path() / "share" / "qor" / "pictures";
}

std::vector<fs::path> copyPictures(const fs::path& from, const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw std::runtime_error("Cannot write pictures: " + folder.string() + " is not a folder");
    std::vector<fs::path> written;
    for (const std::string_view name : kPictures) {
        const fs::path target = folder / name;
        // symlink_status does not follow links, so a link whose target is gone still counts as
        // existing and is kept.
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        const fs::path source = from / name;
        if (!fs::is_regular_file(source, ec))
            throw std::runtime_error("Cannot copy picture " + std::string(name) + ": " + source.string() +
                                     " is missing (the program's installed pictures are incomplete; install it "
                                     "again)");
        if (copyOne(source, target))
            written.push_back(target);
    }
    return written;
}

}  // namespace qor
