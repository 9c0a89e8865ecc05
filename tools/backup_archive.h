// The backup archive of a working folder: writing one, and reading one back
// into a folder with every byte checked against its manifest.
//
// Format: a zstd-compressed POSIX tar (pax), made and read by libarchive.
//
//   member             contents
//   ------             --------
//   DIR/               a folder of the working folder (relative path)
//   DIR/FILE, FILE     a regular file: its bytes, permission bits, mtime
//   .qor-manifest      always the last member; text lines:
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
// Errors: std::runtime_error with a line that names the file and the cause.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qor::tools {

inline constexpr const char* kManifestName = ".qor-manifest";

// One member, as the manifest lists it.
struct ArchiveMember {
    std::string path;  // relative, '/'-separated
    bool folder = false;
    std::uint64_t size = 0;
    std::string sha256;  // files only
};

// What a working folder holds, in archive order (sorted by path, so a folder
// comes before what it holds). Anything that is neither a regular file nor
// a folder (a link, a FIFO, a device) and any name the manifest cannot
// carry is refused (std::runtime_error naming it).
std::vector<std::filesystem::path> folderContents(const std::filesystem::path& folder);

// Writes the archive of `contents` (relative to `folder`) to the open file
// descriptor `fd` (not closed, not synced) and returns what it archived.
// `damaged` names the tables archived with --force. Throws when a file
// changes size while read, or on a write error.
std::vector<ArchiveMember> writeArchive(int fd, const std::filesystem::path& folder,
                                        const std::vector<std::filesystem::path>& contents,
                                        const std::set<std::string>& damaged);

struct Extraction {
    std::vector<std::string> problems;  // empty: every member matches the manifest
    std::vector<ArchiveMember> members;
    std::set<std::string> damaged;  // tables the manifest says were archived damaged
};

// Reads the whole archive into `into` (an empty folder that exists), every
// file synced and every folder synced when `durable`. Problems (a damaged or
// cut-off archive, a member that differs from its manifest line, a member
// missing or extra) are returned, not thrown; what was written stays for the
// caller to remove. Throws only when `into` cannot be written.
Extraction extractArchive(const std::filesystem::path& archive, const std::filesystem::path& into, bool durable);

}  // namespace qor::tools
