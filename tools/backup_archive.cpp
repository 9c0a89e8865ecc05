/*
 * Writes a working folder as a zstd-compressed tar with a manifest as its last member, and reads
 * such an archive back. folderContents gives the sorted paths, and writeArchive streams them while
 * hashing, so sizes and hashes are known by the time the manifest is written. readArchive makes
 * one forward pass, hands the members to a MemberSink and afterwards compares what it found with
 * the manifest, position by position. A sink therefore gets bytes before the manifest has
 * confirmed them; a caller that passes `expected` has each member compared with that list during
 * the pass.
 */
#include "tools/backup_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tools/os_words.h"
#include "tools/sha256.h"

namespace qor::tools {
namespace {

// Files and archive data are moved through one buffer of 64 KiB, so memory use does not grow with
// the size of a file.
constexpr std::size_t kPiece = 1 << 16;
// A manifest is a line per member; far below this for any shop.
constexpr la_int64_t kMaxManifestBytes = 64 << 20;
constexpr const char* kManifestFirstLine = "qor-backup 1";
// A working folder holds some thousands of files; an archive claiming far
// more is refused before its list of members eats the memory.
constexpr std::size_t kMaxMembers = 1'000'000;

// archive_free serves both reading and writing handles and also closes one that is still open, so
// early returns and exceptions need no clean-up of their own.
struct ArchiveFree {
    void operator()(archive* a) const { archive_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;
struct EntryFree {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using EntryPtr = std::unique_ptr<archive_entry, EntryFree>;

class Fd {
public:
    // Takes over the descriptor. A negative one is allowed, so the result of open can be wrapped
    // first and tested afterwards.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, so a failing close (a late write error) is seen.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::runtime_error readError(const std::filesystem::path& path)
{
    // Takes the cause from errno, so it has to be called directly after the failing call, before
    // anything else can change errno.
    return osError(path, "be read", errno);
}

std::string archiveText(archive* a)
{
    // A failure of the disk under libarchive is put in words; its own
    // findings (a damaged archive) keep its text.
    switch (const int error = archive_errno(a)) {
        case ENOSPC:
        case EDQUOT:
        case EIO:
        case EFBIG:
        case EROFS:
        case EACCES:
        case EPERM:
            return causeInWords(error);
        default:
            break;
    }
    const char* text = archive_error_string(a);
    return text ? text : "archive error";
}

// A failed write of the archive: its name and the cause.
std::runtime_error archiveError(archive* a, const std::filesystem::path& archiveName)
{
    return std::runtime_error(archiveName.string() + ": cannot be written: " + archiveText(a));
}

// A relative path the manifest can carry and extraction can trust.
bool safePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\n') != std::string::npos ||
        path.find('\r') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The loop runs while start <= size, not <, so that a trailing slash is seen: for "a/" the
    // second round starts at 2, finds an empty part and refuses the path. "a//b" and "a/../b" are
    // refused by the same test of the parts.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string manifestText(const std::vector<ArchiveMember>& members, const std::set<std::string>& damaged)
{
    // One line per member in archive order: "D path" for a folder, "F size hash path" for a file,
    // then "X path" for each damaged table. The path comes last so that it may contain spaces;
    // safePath keeps line breaks out of it, since one would split the line.
    std::string text = std::string(kManifestFirstLine) + "\n";
    for (const ArchiveMember& m : members) {
        if (m.folder)
            text += "D " + m.path + "\n";
        else
            text += "F " + std::to_string(m.size) + " " + m.sha256 + " " + m.path + "\n";
    }
    for (const std::string& table : damaged)
        text += "X " + table + "\n";
    return text;
}

// The manifest's members and damaged tables; false when it is malformed.
bool parseManifest(const std::string& text, std::vector<ArchiveMember>& members, std::set<std::string>& damaged)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kManifestFirstLine)
        return false;
    while (std::getline(in, line)) {
        // A line needs at least a letter, a space and one character of path.
        if (line.size() < 3 || line[1] != ' ')
            return false;
        const std::string rest = line.substr(2);
        if (line[0] == 'D' && safePath(rest)) {
            members.push_back({rest, true, 0, ""});
        } else if (line[0] == 'X' && safePath(rest)) {
            damaged.insert(rest);
        } else if (line[0] == 'F') {
            const std::size_t sizeEnd = rest.find(' ');
            // The hash has a fixed width of 64 characters, so the fields are found by counting.
            // For "12 HASH a.dbf" sizeEnd is 2, the hash fills 3 to 66, the second space is at 67
            // (sizeEnd + 65) and the path starts at 68 (sizeEnd + 66). The length is tested before
            // that second space is read.
            if (sizeEnd == std::string::npos || sizeEnd + 66 > rest.size() || rest[sizeEnd + 65] != ' ')
                return false;
            ArchiveMember m;
            m.path = rest.substr(sizeEnd + 66);
            m.sha256 = rest.substr(sizeEnd + 1, 64);
            try {
                std::size_t used = 0;
                m.size = std::stoull(rest.substr(0, sizeEnd), &used);
                // stoull stops quietly at the first character that is no digit: "12x" gives 12
                // with used = 2, while sizeEnd is 3, so the line is refused. No digits at all, or
                // a number too large, throws and is refused below.
                if (used != sizeEnd)
                    return false;
            } catch (const std::exception&) {
                return false;
            }
            if (!safePath(m.path))
                return false;
            members.push_back(std::move(m));
        } else {
            return false;
        }
    }
    return true;
}

void writeData(archive* a, std::string_view bytes, const std::filesystem::path& archiveName)
{
    // libarchive returns the number of bytes it took, so a short count is treated as a failure
    // just like a negative result.
    if (archive_write_data(a, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size()))
        throw archiveError(a, archiveName);
}

void writeHeader(archive* a, archive_entry* entry, const std::filesystem::path& archiveName)
{
    // A mere warning from libarchive also stops the backup, because a header stored only in part
    // would not restore the member as it was.
    if (archive_write_header(a, entry) != ARCHIVE_OK)
        throw archiveError(a, archiveName);
}

}  // namespace

std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> contents;
    // The iterator does not descend into linked folders; the link itself turns up as an entry and
    // is refused below.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::filesystem::path relative = entry.path().lexically_relative(folder);
        const std::string name = relative.generic_string();
        // A top-level file with the manifest's name would be taken for the manifest when the
        // archive is read, so it stops the backup.
        if (!safePath(name) || name == kManifestName)
            throw std::runtime_error(entry.path().string() + ": a name the backup cannot carry");
        const auto status = entry.symlink_status();
        if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status))
            throw std::runtime_error(entry.path().string() +
                                     ": neither a file nor a folder (a link, a FIFO or a device); "
                                     "the backup takes only files and folders");
        contents.push_back(relative);
    }
    // Sorting by the whole path puts a folder before its contents, since "a" is a prefix of "a/b".
    // A reader can thus make each folder before the files that go into it.
    std::sort(contents.begin(), contents.end(),
              [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });
    return contents;
}

std::vector<ArchiveMember> writeArchive(int fd, const std::filesystem::path& folder,
                                        const std::vector<std::filesystem::path>& contents,
                                        const std::set<std::string>& damaged, const std::filesystem::path& archiveName,
                                        std::int64_t takenAt)
{
    // libarchive writes to fd but does not close it; syncing and closing it remain the caller's
    // work.
    ArchivePtr a(archive_write_new());
    if (!a || archive_write_add_filter_zstd(a.get()) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
        archive_write_open_fd(a.get(), fd) != ARCHIVE_OK)
        throw archiveError(a.get(), archiveName);
    std::vector<ArchiveMember> members;
    std::string piece(kPiece, '\0');
    for (const std::filesystem::path& relative : contents) {
        const std::filesystem::path path = folder / relative;
        ArchiveMember member;
        member.path = relative.generic_string();
        EntryPtr entry(archive_entry_new());
        archive_entry_set_pathname(entry.get(), member.path.c_str());
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            throw readError(path);
        archive_entry_set_perm(entry.get(), st.st_mode & 07777);
        archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (S_ISDIR(st.st_mode)) {
            member.folder = true;
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            writeHeader(a.get(), entry.get(), archiveName);
            members.push_back(std::move(member));
            continue;
        }
        // The path may have changed since lstat. O_NOFOLLOW makes the open fail if a link has
        // taken the file's place, and the fstat on the open descriptor gives the type and size of
        // the file that is really read.
        Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (file.get() < 0)
            throw readError(path);
        if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            throw readError(path);
        // A tar header carries the size and comes before the data, so the size is fixed here and
        // the loop below has to deliver exactly that many bytes.
        member.size = static_cast<std::uint64_t>(st.st_size);
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_size(entry.get(), st.st_size);
        writeHeader(a.get(), entry.get(), archiveName);
        Sha256 hash;
        std::uint64_t read = 0;
        for (;;) {
            const ssize_t n = ::read(file.get(), piece.data(), piece.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw readError(path);
            if (n == 0)
                break;
            read += static_cast<std::uint64_t>(n);
            // The file has grown past the size in its header. The piece is not written, and the
            // comparison after the loop reports the change; a file that shrank ends with fewer
            // bytes and is caught there too.
            if (read > member.size)
                break;
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
            hash.add(bytes);
            writeData(a.get(), bytes, archiveName);
        }
        if (read != member.size)
            throw std::runtime_error(path.string() + ": changed while it was archived");
        member.sha256 = hash.hex();
        members.push_back(std::move(member));
    }
    // The manifest can only be made now, with all sizes and hashes known. Being last, it also
    // shows a reader that the archive was written to its end.
    const std::string manifest = manifestText(members, damaged);
    EntryPtr entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), kManifestName);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The manifest's modification time carries the moment of the backup; readArchive returns it as
    // takenAt.
    archive_entry_set_mtime(entry.get(), takenAt, 0);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(manifest.size()));
    writeHeader(a.get(), entry.get(), archiveName);
    writeData(a.get(), manifest, archiveName);
    // The close writes out what the compressor and the tar format still hold back, so an error may
    // first show here. Left to the destructor, it would go unnoticed and a cut-off archive would
    // pass as written.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        throw archiveError(a.get(), archiveName);
    return members;
}

ArchiveReading readArchive(int fd, const std::string& name, MemberSink& sink,
                           const std::vector<ArchiveMember>* expected)
{
    ArchiveReading result;
    // Records a problem and returns the result so far. Where reading cannot go on it is used as
    // `return problem(...)`; the manifest comparison at the end ignores the return value and goes
    // on collecting.
    const auto problem = [&](const std::string& text) {
        result.problems.push_back(name + ": " + text);
        return result;
    };
    // Starting from the beginning lets a caller read the same descriptor more than once. It also
    // means that fd has to be seekable: a pipe is refused here.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return problem("cannot be read: " + causeInWords(errno));
    ArchivePtr a(archive_read_new());
    // Only zstd and tar are enabled, so libarchive does not try its other formats on the input.
    archive_read_support_filter_zstd(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_fd(a.get(), fd, kPiece) != ARCHIVE_OK)
        return problem(std::string("cannot be read: ") + archiveText(a.get()));
    std::vector<ArchiveMember>& found = result.members;
    std::set<std::string> seen;
    std::set<std::string> files;
    bool manifestSeen = false;
    std::string piece(kPiece, '\0');
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const std::string path = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        const auto type = archive_entry_filetype(entry);
        // The manifest has to be the last member, as writeArchive puts it. Anything behind it
        // could not be covered by it.
        if (manifestSeen)
            return problem(path + ": a member after the manifest");
        if (path == kManifestName && type == AE_IFREG) {
            if (archive_entry_size(entry) > kMaxManifestBytes)
                return problem("the manifest is too large to be one");
            la_ssize_t n;
            while ((n = archive_read_data(a.get(), piece.data(), piece.size())) > 0) {
                // The bytes are counted as they arrive as well, so the limit does not rest on the
                // size the header declares.
                if (result.manifest.size() + static_cast<std::size_t>(n) > kMaxManifestBytes)
                    return problem("the manifest is too large to be one");
                result.manifest.append(piece.data(), static_cast<std::size_t>(n));
            }
            if (n < 0)
                return problem(std::string("damaged or cut off: ") + archiveText(a.get()));
            manifestSeen = true;
            result.takenAt = archive_entry_mtime(entry);
            continue;
        }
        // Tar names a folder with a trailing slash. It is cut off so that "sub/" matches the "sub"
        // in the manifest and passes safePath, which refuses an empty last part.
        std::string trimmed = path;
        if (type == AE_IFDIR && !trimmed.empty() && trimmed.back() == '/')
            trimmed.pop_back();
        if (!safePath(trimmed) || (type != AE_IFDIR && type != AE_IFREG))
            return problem(path + ": a member no backup of ours holds");
        if (!seen.insert(trimmed).second)
            return problem(trimmed + ": twice in the archive");
        // A member inside a file cannot be put anywhere.
        for (std::size_t slash = trimmed.find('/'); slash != std::string::npos; slash = trimmed.find('/', slash + 1))
            if (files.count(trimmed.substr(0, slash)))
                return problem(trimmed + ": lies inside the file " + trimmed.substr(0, slash));
        if (type == AE_IFREG)
            files.insert(trimmed);
        if (found.size() >= kMaxMembers)
            return problem("more members than any working folder holds");
        const ArchiveMember* want = nullptr;
        // With a list from an earlier reading, the member has to match the entry at the same
        // position in path and kind. This is tested before the sink hears of the member, so an
        // archive exchanged in between cannot bring in a new name.
        if (expected) {
            if (found.size() >= expected->size() || (*expected)[found.size()].path != trimmed ||
                (*expected)[found.size()].folder != (type == AE_IFDIR))
                return problem(trimmed + ": not the member the archive held when it was checked (it changed)");
            want = &(*expected)[found.size()];
        }
        // Set-user-ID and set-group-ID bits are never given back: a backup
        // holds the shop's files, not programs to run as their owner.
        const unsigned mode = static_cast<unsigned>(archive_entry_perm(entry)) & 01777u;
        if (type == AE_IFDIR) {
            sink.folder(trimmed, mode);
            found.push_back({trimmed, true, 0, "", archive_entry_mtime(entry)});
            continue;
        }
        // Each file gives the sink one beginFile, then any number of fileBytes (none for an empty
        // file), then endFile. A failure in the data returns without endFile, so a sink has to
        // cope with a file that was begun and never ended.
        sink.beginFile(trimmed, mode, archive_entry_mtime(entry), archive_entry_mtime_nsec(entry));
        Sha256 hash;
        ArchiveMember member{trimmed, false, 0, "", archive_entry_mtime(entry)};
        la_ssize_t n;
        while ((n = archive_read_data(a.get(), piece.data(), piece.size())) > 0) {
            // Tested before the piece is handed on, so the sink never gets more than the expected
            // size. With 100000 expected and 65536 already passed on, a piece of 34465 makes
            // 100001 and is refused whole.
            if (want && member.size + static_cast<std::uint64_t>(n) > want->size)
                return problem(trimmed + ": more bytes than the manifest declares");
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
            hash.add(bytes);
            sink.fileBytes(bytes);
            member.size += static_cast<std::uint64_t>(n);
        }
        if (n < 0)
            return problem(trimmed + ": " + archiveText(a.get()));
        // endFile says that the member's data has ended, not that it is right: the hash is
        // compared only afterwards. Whoever uses the sink's files has to look at the returned
        // problems first.
        sink.endFile();
        member.sha256 = hash.hex();
        if (want && member.sha256 != want->sha256)
            return problem(trimmed + ": not the member the archive held when it was checked (it changed)");
        found.push_back(std::move(member));
    }
    // The loop ends on any status but ARCHIVE_OK, warnings included; only a proper end of the
    // archive goes on to the manifest.
    if (status != ARCHIVE_EOF)
        return problem(std::string("damaged or cut off: ") + archiveText(a.get()));
    if (!manifestSeen)
        return problem("no manifest (the archive is cut off, or is no backup of ours)");
    std::vector<ArchiveMember> listed;
    if (!parseManifest(result.manifest, listed, result.damaged))
        return problem("the manifest is damaged");
    for (const ArchiveMember& m : listed) {
        // Unsigned addition wraps round on overflow, so a sum smaller than before shows it: 2^64 -
        // 1 plus 2 gives 1. Without this test, absurd sizes could add up to a small declaredBytes.
        if (result.declaredBytes + m.size < result.declaredBytes)
            return problem("the manifest is damaged");
        result.declaredBytes += m.size;
    }
    // Members are compared by position, so one that is missing shifts those after it. With a, b, c
    // listed and a, c found, c is reported as standing in b's place and then also as missing.
    const std::size_t common = std::min(listed.size(), found.size());
    for (std::size_t i = 0; i < common; ++i) {
        const ArchiveMember& want = listed[i];
        const ArchiveMember& got = found[i];
        if (want.path != got.path || want.folder != got.folder)
            problem(got.path + ": not the member the manifest lists here (" + want.path + ")");
        else if (want.size != got.size)
            problem(got.path + ": " + std::to_string(got.size) + " bytes, the manifest says " +
                    std::to_string(want.size));
        else if (want.sha256 != got.sha256)
            problem(got.path + ": its bytes differ from the manifest's SHA-256");
    }
    // At most one of these two loops does anything, as only the longer list has entries beyond
    // `common`.
    for (std::size_t i = common; i < listed.size(); ++i)
        problem(listed[i].path + ": listed in the manifest, missing");
    for (std::size_t i = common; i < found.size(); ++i)
        problem(found[i].path + ": not listed in the manifest");
    return result;
}

}  // namespace qor::tools
