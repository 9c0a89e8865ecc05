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

}  // namespace qor::testing
