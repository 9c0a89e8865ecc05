// The working folder of a program started from the desktop menu, where no
// one names a folder: `qor --default-folder` works in QOR in the user's
// home ($HOME/QOR).
//
// Promises: the first start makes that folder as `qortool init` makes one
// (the eight tables, the blank company profile, the pictures, the drive_c
// folders; no sample records); it is built under a temporary name beside
// it and renamed into place whole, so a first start cut off halfway leaves
// no half-made folder under the real name. A folder that exists is used as
// it is, never added to or changed here.
#pragma once

#include <filesystem>
#include <string>

namespace qor::app {

// $HOME/QOR. Empty when HOME is unset or not an absolute path.
std::filesystem::path defaultWorkingFolder();

// Makes `folder` when it does not exist. Returns "" when the folder is there, or the line that says
// why it could not be made.
std::string makeWorkingFolderIfMissing(const std::filesystem::path& folder);

}  // namespace qor::app
