// One run of the program on a working folder: the folder lock, the script
// player when a script is given, the start-up sequence and the event loops,
// up to the exit code.
//
// The shop's settings (qor.ini in the folder) are read first: they set the
// printers the environment leaves unset, and a normal shut-down ends with
// the backup they ask for (app/closing_backup.h). A settings file the reader
// cannot take stops the program at start, touching nothing.
//
// Exit codes: 0 after a normal shut-down (or a script played through),
// 1 after a fatal error, when another copy holds the folder, the settings
// cannot be read or the backup at closing time failed, 2 when a script
// failed (an expect, a missing window or control, a bad line).
// Needs a QApplication.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::app {

struct RunOptions {
    // Made the current folder first; empty: the current folder. One that
    // cannot be used is reported in a box and on standard error (exit 1).
    std::filesystem::path workingFolder;
    // Make workingFolder first when it does not exist, as `qortool init`
    // does (app/default_folder.h): for the desktop menu's default folder.
    bool makeWorkingFolder = false;
    std::optional<std::vector<std::string>> script;  // the lines to play
    std::filesystem::path screenshotFolder;          // for relative screenshot names
    std::filesystem::path timingsFile;               // each script line's cost, when not empty
};

int runQor(const RunOptions& options);

}  // namespace qor::app
