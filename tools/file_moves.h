// Putting a finished file or folder under its final name, and clearing a
// folder away, on every file system a shop's backups meet: a local disk,
// an NTFS or FAT stick, a network share.
//
// Promises:
//  - putInPlace never replaces what has the final name, and never leaves a
//    half-made thing under it: the source is whole before it is called, and
//    the name changes in one step. It uses rename with RENAME_NOREPLACE;
//    where the file system refuses that flag (ntfs-3g and FAT give EINVAL,
//    some shares ENOSYS or EOPNOTSUPP) it falls back to a hard link and the
//    source's removal (files), or else to a plain rename after checking,
//    under an OS lock on the destination folder, that the name is free.
//  - swapFolders exchanges two folders in one step (RENAME_EXCHANGE); false
//    with errno EINVAL (or ENOSYS, EOPNOTSUPP) where the file system cannot.
//  - removeTree removes a folder and what it holds, whatever its modes (a
//    read-only subfolder is opened up first), and never follows a link:
//    a link is removed as a link, what it points to is never touched.
//
// Errors: std::runtime_error with the path and the cause in words.
#pragma once

#include <filesystem>

namespace qor::tools {

void putInPlace(const std::filesystem::path& from, const std::filesystem::path& to);
bool swapFolders(const std::filesystem::path& a, const std::filesystem::path& b);
// True when the file system cannot do the rename flags (errno after a failure).
bool flagsUnsupported(int error);
void removeTree(const std::filesystem::path& folder);

}  // namespace qor::tools
