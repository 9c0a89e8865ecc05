/*
 * Finds the default working folder and creates a missing one by building it under a temporary name
 * and renaming it. Failures come back as one line of text, and the temporary folder is removed on
 * either outcome.
 */
#include "app/default_folder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/commands.h"

namespace qor::app {

std::filesystem::path defaultWorkingFolder()
{
    const char* home = std::getenv("HOME");
    // A relative HOME would make the folder depend on the current directory.
    if (home == nullptr || home[0] != '/')
        return {};
    return std::filesystem::path(home) / "QOR";
}

// Steps: 1. a new folder .NAME.new-XXXXXX beside it; 2. `qortool init` there;
// 3. renamed to NAME (not over one made meanwhile by another start).
std::string makeWorkingFolderIfMissing(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (std::filesystem::exists(folder, ec))
        return "";
    const std::string cannot = "The working folder " + folder.string() + " cannot be made: ";
    std::string pattern = (folder.parent_path() / ("." + folder.filename().string() + ".new-XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in pattern, which is why building is taken from
    // it afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        return cannot + std::strerror(errno) + ". The program stops.";
    const std::filesystem::path building = pattern;
    std::ostringstream out, err;
    bool made = tools::init(building, false, out, err) == tools::kExitDone;
    if (made) {
        // The umask can only be read by setting it, so it is put back at once. mkdtemp makes the
        // folder 0700; with a umask of 022 it becomes 0755.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(building.c_str(), 0777 & ~mask);
        made =
            ::renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST;
        if (!made)
            err << std::strerror(errno);
    }
    // After a successful rename nothing is left under this name and the call does nothing.
    std::filesystem::remove_all(building, ec);
    if (!made) {
        std::string cause = err.str();
        while (!cause.empty() && cause.back() == '\n')
            cause.pop_back();
        return cannot + cause + ". The program stops.";
    }
    return "";
}

}  // namespace qor::app
