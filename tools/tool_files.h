// Small file helpers qortool's commands share.
#pragma once

#include <filesystem>

namespace qor::tools {

// The folder as an absolute path without a trailing separator, so its name
// and the folder beside it are known.
std::filesystem::path plainFolder(const std::filesystem::path& folder);

// Syncs a folder's entries to the disk; the line in words when it fails.
void syncFolderOrThrow(const std::filesystem::path& folder);

// Opens an archive to read: a regular file only (a FIFO or device is
// refused at once, never waited on). Returns the descriptor; throws the
// line in words.
int openArchive(const std::filesystem::path& archive);

}  // namespace qor::tools
