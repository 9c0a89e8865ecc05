/*
 * Holds at most one open measurement: started() notes both clocks, the next idle() turns the
 * differences into an entry, and write() prints the entries in the order they ended. Both calls
 * belong on the same thread, because the CPU clock read here is the calling thread's own.
 */
#include "app/script_timings.h"

#include <time.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace qor::app {
namespace {

// Taken while the program's static objects are made, before main() runs:
// the start of the start-up entry's wall time.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

double msSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

double ScriptTimings::threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void ScriptTimings::idle()
{
    if (!startupDone_) {
        startupDone_ = true;
        entries_.push_back({0, msSince(kProgramStart), threadCpuMs(), "start-up"});
    }
    // With no line in flight nothing is added, so repeated idle() calls are harmless.
    if (inFlight_) {
        entries_.push_back({inFlight_->line, msSince(inFlight_->wall), threadCpuMs() - inFlight_->cpuMs,
                            std::move(inFlight_->action)});
        // Moving the action out leaves the optional engaged; without the reset the next idle()
        // would record this line again.
        inFlight_.reset();
    }
}

void ScriptTimings::started(std::size_t line, std::string action)
{
    inFlight_ = InFlight{line, std::move(action), std::chrono::steady_clock::now(), threadCpuMs()};
}

void ScriptTimings::write(const std::filesystem::path& file) const
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "line\twall_ms\tcpu_ms\taction\n";
    char figures[64];
    for (const Entry& e : entries_) {
        std::snprintf(figures, sizeof figures, "%zu\t%.3f\t%.3f\t", e.line, e.wallMs, e.cpuMs);
        out << figures << e.action << '\n';
    }
    // Closing flushes the buffer, so the test below catches a late write error as well as a failed
    // open.
    out.close();
    if (!out)
        throw std::runtime_error("The timings file " + file.string() + " cannot be written");
}

}  // namespace qor::app
