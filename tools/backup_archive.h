// The backup archive of a working folder: writing one, and reading one back
// into a folder with every byte checked against its manifest.
//
// Format: a zstd-compressed POSIX tar (pax), made and read by libarchive.
//
//   member             contents
//   ------             --------
//   DIR/               a folder of the working folder (relative path)
//   DIR/FILE, FILE     a regular file: its bytes, permission bits, mtime
//   .qor-manifest      always the last member, its mtime the moment of the
//                      backup; text lines:
//                        "qor-backup 1"
//                        "D PATH"                 a folder, in archive order
//                        "F SIZE SHA256 PATH"     a file, in archive order
//                        "X PATH"                 a table archived damaged
//                                                 (with --force)
//
// Paths are relative, '/'-separated, with no empty, "." or ".." part and
// no line break. An archive cut off anywhere lacks its manifest (or fails
// the zstd or tar framing), so it never reads back as whole.
//
// Errors: std::runtime_error with a line that names the file and the cause
// in words (tools/os_words.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor::tools {

inline constexpr const char* kManifestName = ".qor-manifest";

// One member, as the manifest lists it.
struct ArchiveMember {
    std::string path;  // relative, '/'-separated
    bool folder = false;
    std::uint64_t size = 0;
    std::string sha256;      // files only
    std::int64_t mtime = 0;  // seconds since 1970, as read (not in the manifest)
};

// What a working folder holds, in archive order (sorted by path, so a folder
// comes before what it holds). Anything that is neither a regular file nor
// a folder (a link, a FIFO, a device) and any name the manifest cannot
// carry is refused (std::runtime_error naming it).
std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder);

// Writes the archive of `contents` (relative to `folder`) to the open file
// descriptor `fd` (not closed, not synced) and returns what it archived.
// `damaged` names the tables archived with --force; `archiveName` names
// the archive in errors; `takenAt` (seconds since 1970) is the backup's
// moment. Throws when a file changes size while read, or on a write error.
std::vector<ArchiveMember> writeArchive(int fd, const std::filesystem::path& folder,
                                        const std::vector<std::filesystem::path>& contents,
                                        const std::set<std::string>& damaged, const std::filesystem::path& archiveName,
                                        std::int64_t takenAt);

// Where the members' bytes go while an archive is read. Each call may
// throw (a write error), which ends the reading.
class MemberSink {
public:
    virtual ~MemberSink() = default;
    virtual void folder(const std::string& /*path*/, unsigned /*mode*/) {}
    virtual void beginFile(const std::string& /*path*/, unsigned /*mode*/, std::int64_t /*mtimeSeconds*/,
                           long /*mtimeNanoseconds*/)
    {
    }
    virtual void fileBytes(std::string_view /*bytes*/) {}
    virtual void endFile() {}
};

struct ArchiveReading {
    std::vector<std::string> problems;   // empty: every member matches the manifest
    std::vector<ArchiveMember> members;  // as read, in archive order
    std::set<std::string> damaged;       // tables the manifest says were archived damaged
    std::string manifest;                // its text, as read
    std::uint64_t declaredBytes = 0;     // the sum of the manifest's file sizes
    std::int64_t takenAt = 0;            // when the backup was made (0: unknown, an older archive)
};

// Reads the archive open as `fd` from its start, member by member, handing
// each to `sink`, hashing each file, and checks every member against the
// manifest. `name` names the archive in the problems. With `expected` (the
// members a first reading found sound), every member must be the expected
// one, in order, and a file's bytes past its expected size are refused
// before the sink sees them: what reaches the sink is bounded by what was
// declared. Problems (a damaged or cut-off archive, a member that differs
// from its manifest line, a member missing, extra or twice) are returned,
// not thrown; the reading stops at the first that makes the rest
// meaningless. Throws only what the sink throws.
ArchiveReading readArchive(int fd, const std::string& name, MemberSink& sink,
                           const std::vector<ArchiveMember>* expected = nullptr);

}  // namespace qor::tools
