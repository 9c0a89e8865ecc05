// Runs a shell command line for a test, the way an operator's shell would:
// its standard output read whole, its standard error from the file the
// command line sends it to, and its exit code (-1 when it did not exit).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace qor::testing {

struct CommandOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `command` must send its standard error to `errFile` ("... 2>FILE").
inline CommandOutcome runCommand(const std::string& command, const std::filesystem::path& errFile)
{
    CommandOutcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        outcome.out.append(buffer, n);
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.err = readFile(errFile);
    return outcome;
}

#ifdef QOR_BINARY_DIR
// `qortool ARGUMENTS` of this build, run in `folder` as the operator's
// shell would: no printer or drive variable of the caller's shell reaches
// it (QOR_LPT1 to QOR_LPT3, QOR_PRINT_TIMEOUT, QOR_DRIVE_C), the program's
// clock is fixed at 2017-09-25 14:05:00, and `environment` adds "NAME=value"
// words (which may set those again). Its standard error passes through a
// file beside `folder`, so nothing is added to the folder itself.
inline CommandOutcome runQortool(const std::string& arguments, const std::filesystem::path& folder,
                                 const std::string& environment = "")
{
    const auto errFile = folder.parent_path() / (folder.filename().string() + ".stderr");
    const std::string command = "cd '" + folder.string() +
                                "' && env -u QOR_LPT1 -u QOR_LPT2 -u QOR_LPT3 -u QOR_PRINT_TIMEOUT -u QOR_DRIVE_C " +
                                "QOR_CLOCK='2017-09-25 14:05:00' " + environment + " " + QOR_BINARY_DIR +
                                "/tools/qortool " + arguments + " 2>" + errFile.string();
    CommandOutcome outcome = runCommand(command, errFile);
    std::filesystem::remove(errFile);
    return outcome;
}
#endif

}  // namespace qor::testing
