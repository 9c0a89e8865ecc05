// File names as the program writes them, mapped onto this system.
//
// The program names its files the way the shop's Windows machine did:
// "c:\QOR_APPS\Receipts\receipt....txt", "QORdailyincome....txt", "lpt1".
//  - A name that begins with a drive letter and a colon resolves by putting
//    the folder named by QOR_DRIVE_<LETTER> (QOR_DRIVE_C) in place of "c:",
//    or, when that is unset, the folder drive_<letter> (drive_c) in the
//    working folder. A relative QOR_DRIVE_ folder is taken in the working
//    folder. These folders are never created here.
//  - Backslashes become slashes in every name.
//  - Any other relative name is a file in the working folder; an absolute
//    name stays as it is.
// The working folder is given, never taken from the process, so a test (and
// the program) decides where files land.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "output/environment.h"

namespace qor::output {

class ProgramPaths {
public:
    ProgramPaths(std::filesystem::path workingFolder, Environment environment);

    std::filesystem::path resolve(std::string_view programName) const;

    const std::filesystem::path& workingFolder() const { return folder_; }
    const Environment& environment() const { return environment_; }

private:
    std::filesystem::path folder_;
    Environment environment_;
};

// `name` with `extension` (".txt", ".prn") added when its last part has none.
std::string withDefaultExtension(std::string_view name, std::string_view extension);

}  // namespace qor::output
