#include "tools/backup_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "store/locked_file.h"
#include "tools/sha256.h"

namespace qor::tools {
namespace {

constexpr std::size_t kPiece = 1 << 16;
// A manifest is a line per member; far below this for any shop.
constexpr la_int64_t kMaxManifestBytes = 64 << 20;
constexpr const char* kManifestFirstLine = "qor-backup 1";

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

std::runtime_error osError(const std::string& what, const std::filesystem::path& path)
{
    return std::runtime_error(path.string() + ": " + what + ": " + std::strerror(errno));
}

std::runtime_error archiveError(archive* a, const std::string& what)
{
    const char* text = archive_error_string(a);
    return std::runtime_error(what + ": " + (text ? text : "archive error"));
}

// A relative path the manifest can carry and extraction can trust.
bool safePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.find('\n') != std::string::npos ||
        path.find('\r') != std::string::npos)
        return false;
    std::size_t start = 0;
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
        if (line.size() < 3 || line[1] != ' ')
            return false;
        const std::string rest = line.substr(2);
        if (line[0] == 'D' && safePath(rest)) {
            members.push_back({rest, true, 0, ""});
        } else if (line[0] == 'X' && safePath(rest)) {
            damaged.insert(rest);
        } else if (line[0] == 'F') {
            const std::size_t sizeEnd = rest.find(' ');
            if (sizeEnd == std::string::npos || sizeEnd + 66 > rest.size() || rest[sizeEnd + 65] != ' ')
                return false;
            ArchiveMember m;
            m.path = rest.substr(sizeEnd + 66);
            m.sha256 = rest.substr(sizeEnd + 1, 64);
            try {
                std::size_t used = 0;
                m.size = std::stoull(rest.substr(0, sizeEnd), &used);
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

void writeData(archive* a, std::string_view bytes, const std::filesystem::path& archiveFor)
{
    if (archive_write_data(a, bytes.data(), bytes.size()) != static_cast<la_ssize_t>(bytes.size()))
        throw archiveError(a, archiveFor.string());
}

void writeHeader(archive* a, archive_entry* entry, const std::filesystem::path& what)
{
    if (archive_write_header(a, entry) != ARCHIVE_OK)
        throw archiveError(a, what.string());
}

}  // namespace

std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::filesystem::path relative = entry.path().lexically_relative(folder);
        const std::string name = relative.generic_string();
        if (!safePath(name) || name == kManifestName)
            throw std::runtime_error(entry.path().string() + ": a name the backup cannot carry");
        const auto status = entry.symlink_status();
        if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status))
            throw std::runtime_error(entry.path().string() +
                                     ": neither a file nor a folder (a link, a FIFO or a device); "
                                     "the backup takes only files and folders");
        contents.push_back(relative);
    }
    std::sort(contents.begin(), contents.end(),
              [](const auto& a, const auto& b) { return a.generic_string() < b.generic_string(); });
    return contents;
}

std::vector<ArchiveMember> writeArchive(int fd, const std::filesystem::path& folder,
                                        const std::vector<std::filesystem::path>& contents,
                                        const std::set<std::string>& damaged)
{
    ArchivePtr a(archive_write_new());
    if (!a || archive_write_add_filter_zstd(a.get()) != ARCHIVE_OK ||
        archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK ||
        archive_write_open_fd(a.get(), fd) != ARCHIVE_OK)
        throw archiveError(a.get(), "cannot start the archive");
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
            throw osError("cannot read", path);
        archive_entry_set_perm(entry.get(), st.st_mode & 07777);
        archive_entry_set_mtime(entry.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (S_ISDIR(st.st_mode)) {
            member.folder = true;
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            writeHeader(a.get(), entry.get(), path);
            members.push_back(std::move(member));
            continue;
        }
        Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (file.get() < 0)
            throw osError("cannot read", path);
        if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            throw osError("cannot read", path);
        member.size = static_cast<std::uint64_t>(st.st_size);
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_size(entry.get(), st.st_size);
        writeHeader(a.get(), entry.get(), path);
        Sha256 hash;
        std::uint64_t read = 0;
        for (;;) {
            const ssize_t n = ::read(file.get(), piece.data(), piece.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw osError("cannot read", path);
            if (n == 0)
                break;
            read += static_cast<std::uint64_t>(n);
            if (read > member.size)
                break;
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
            hash.add(bytes);
            writeData(a.get(), bytes, path);
        }
        if (read != member.size)
            throw std::runtime_error(path.string() + ": changed while it was archived");
        member.sha256 = hash.hex();
        members.push_back(std::move(member));
    }
    const std::string manifest = manifestText(members, damaged);
    EntryPtr entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), kManifestName);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(manifest.size()));
    writeHeader(a.get(), entry.get(), kManifestName);
    writeData(a.get(), manifest, kManifestName);
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        throw archiveError(a.get(), "cannot finish the archive");
    return members;
}

Extraction extractArchive(const std::filesystem::path& archivePath, const std::filesystem::path& into, bool durable)
{
    Extraction result;
    const std::string name = archivePath.string();
    ArchivePtr a(archive_read_new());
    archive_read_support_filter_zstd(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_filename(a.get(), archivePath.c_str(), kPiece) != ARCHIVE_OK) {
        result.problems.push_back(name + ": cannot be read: " + archive_error_string(a.get()));
        return result;
    }
    std::vector<ArchiveMember> found;
    std::vector<std::pair<std::filesystem::path, mode_t>> folders;  // permissions set last
    std::string manifest;
    bool manifestSeen = false;
    std::string piece(kPiece, '\0');
    archive_entry* entry = nullptr;
    int status;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const std::string path = archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        const auto type = archive_entry_filetype(entry);
        if (manifestSeen) {
            result.problems.push_back(name + ": " + path + ": a member after the manifest");
            return result;
        }
        if (path == kManifestName && type == AE_IFREG) {
            if (archive_entry_size(entry) > kMaxManifestBytes) {
                result.problems.push_back(name + ": the manifest is too large to be one");
                return result;
            }
            manifest.resize(static_cast<std::size_t>(archive_entry_size(entry)));
            if (archive_read_data(a.get(), manifest.data(), manifest.size()) !=
                static_cast<la_ssize_t>(manifest.size()))
                break;
            manifestSeen = true;
            continue;
        }
        std::string trimmed = path;
        if (type == AE_IFDIR && !trimmed.empty() && trimmed.back() == '/')
            trimmed.pop_back();
        if (!safePath(trimmed) || (type != AE_IFDIR && type != AE_IFREG)) {
            result.problems.push_back(name + ": " + path + ": a member no backup of ours holds");
            return result;
        }
        const std::filesystem::path target = into / trimmed;
        const mode_t mode = archive_entry_perm(entry) & 07777;
        if (type == AE_IFDIR) {
            std::filesystem::create_directories(target);
            folders.emplace_back(target, mode);
            found.push_back({trimmed, true, 0, ""});
            continue;
        }
        std::filesystem::create_directories(target.parent_path());
        Fd file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() < 0) {
            if (errno == EEXIST) {
                result.problems.push_back(name + ": " + trimmed + ": twice in the archive");
                return result;
            }
            throw osError("cannot write", target);
        }
        Sha256 hash;
        ArchiveMember member{trimmed, false, 0, ""};
        la_ssize_t n;
        while ((n = archive_read_data(a.get(), piece.data(), piece.size())) > 0) {
            const std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
            hash.add(bytes);
            store::writeAllAt(file.get(), member.size, bytes, target.string());
            member.size += static_cast<std::uint64_t>(n);
        }
        if (n < 0) {
            result.problems.push_back(name + ": " + trimmed + ": " + archive_error_string(a.get()));
            return result;
        }
        member.sha256 = hash.hex();
        ::fchmod(file.get(), mode);
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
        if (::futimens(file.get(), times) != 0 || (durable && ::fsync(file.get()) != 0) || !file.close())
            throw osError("cannot write", target);
        found.push_back(std::move(member));
    }
    if (status != ARCHIVE_EOF) {
        result.problems.push_back(name + ": damaged or cut off: " +
                                  (archive_error_string(a.get()) ? archive_error_string(a.get()) : "read error"));
        return result;
    }
    if (!manifestSeen) {
        result.problems.push_back(name + ": no manifest (the archive is cut off, or is no backup of ours)");
        return result;
    }
    std::vector<ArchiveMember> listed;
    if (!parseManifest(manifest, listed, result.damaged)) {
        result.problems.push_back(name + ": the manifest is damaged");
        return result;
    }
    const std::size_t common = std::min(listed.size(), found.size());
    for (std::size_t i = 0; i < common; ++i) {
        const ArchiveMember& want = listed[i];
        const ArchiveMember& got = found[i];
        if (want.path != got.path || want.folder != got.folder)
            result.problems.push_back(name + ": " + got.path + ": not the member the manifest lists here (" +
                                      want.path + ")");
        else if (want.size != got.size)
            result.problems.push_back(name + ": " + got.path + ": " + std::to_string(got.size) +
                                      " bytes, the manifest says " + std::to_string(want.size));
        else if (want.sha256 != got.sha256)
            result.problems.push_back(name + ": " + got.path + ": its bytes differ from the manifest's SHA-256");
    }
    for (std::size_t i = common; i < listed.size(); ++i)
        result.problems.push_back(name + ": " + listed[i].path + ": listed in the manifest, missing");
    for (std::size_t i = common; i < found.size(); ++i)
        result.problems.push_back(name + ": " + found[i].path + ": not listed in the manifest");
    // Deepest first, so a read-only folder is closed after what it holds.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (durable)
            store::syncFolder(it->first);
        ::chmod(it->first.c_str(), it->second);
    }
    if (durable)
        store::syncFolder(into);
    result.members = std::move(found);
    return result;
}

}  // namespace qor::tools
