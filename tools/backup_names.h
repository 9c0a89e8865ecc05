// The names a backup gives and keeps: archives in a backup folder, and the
// safety copy a restore keeps of the folder it replaces.
//
//   FOLDER-yyyymmdd-hhmmss.tar.zst      a backup of FOLDER made in a folder
//   FOLDER-yyyymmdd-hhmmss-N.tar.zst    the Nth (N >= 2) made in the same second
//   FOLDER.before-restore-yyyymmdd-hhmmss[-N]   the folder a restore replaced
//
// Only names of exactly these forms count as a folder's archives (so
// --keep never touches another file, nor another folder's archives:
// "shop-2-..." is not "shop"'s), and they sort by their moment, then N.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::tools {

// The moment now, yyyymmdd-hhmmss (the program's clock: QOR_CLOCK holds).
std::string nowStamp();
// The same moment in seconds since 1970.
std::int64_t nowSeconds();

// `stem` + `suffix` in `folder`, or with "-2", "-3", ... before `suffix`
// when that is taken: a name free at the time of asking.
std::filesystem::path freeName(const std::filesystem::path& folder, const std::string& stem, const std::string& suffix);

// The archives of the folder named `folderName` in `dir`, oldest first.
std::vector<std::filesystem::path> archivesOf(const std::filesystem::path& dir, const std::string& folderName);

// The safety copies of `folderName` beside it, in `parent`.
std::vector<std::filesystem::path> safetyCopiesOf(const std::filesystem::path& parent, const std::string& folderName);

}  // namespace qor::tools
