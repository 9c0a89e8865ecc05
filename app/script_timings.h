// The cost of each line of an operator script, for `qor --script FILE
// --timings OUT`: from the moment a line starts to play until the program is
// idle again (the moment the player is ready for the next line), the wall
// time and the CPU time of the main thread (CLOCK_THREAD_CPUTIME_ID, so the
// machine's other load does not count). Start-up is the first entry: from
// the program's start to the first idle moment, with the main thread's CPU
// time since it began.
//
// The file is tab-separated text, one header line and then one line per
// entry:
//   line<TAB>wall_ms<TAB>cpu_ms<TAB>action
//   0       812.402 741.930 start-up
//   3       1.204   0.811   menu "Files" "Customers"
// `line` is the script's line number (0 for start-up), `action` the script
// line as written.
//
// Errors: write() throws std::runtime_error naming the file when it cannot
// be written.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::app {

class ScriptTimings {
public:
    struct Entry {
        std::size_t line = 0;
        double wallMs = 0;
        double cpuMs = 0;
        std::string action;
    };

    // The program is idle: the line in flight (or start-up, the first time)
    // is done.
    void idle();
    // Line `line` (1-based) starts to play.
    void started(std::size_t line, std::string action);

    const std::vector<Entry>& entries() const { return entries_; }
    void write(const std::filesystem::path& file) const;

    // The main thread's CPU time so far, in milliseconds.
    static double threadCpuMs();

private:
    struct InFlight {
        std::size_t line;
        std::string action;
        std::chrono::steady_clock::time_point wall;
        double cpuMs;
    };
    bool startupDone_ = false;
    std::optional<InFlight> inFlight_;
    std::vector<Entry> entries_;
};

}  // namespace qor::app
