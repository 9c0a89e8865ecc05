#include "app/fatal_error.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/error.h"
#include "forms/program.h"
#include "forms/program_ending.h"

namespace qor::app {

namespace {

void appendErrorLog(const forms::Program& program, const std::string& message, const std::vector<std::string>& lines)
{
    const Moment now = program.clock.now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.date.year(), now.date.month(),
                  now.date.day(), now.secondsOfDay / 3600, now.secondsOfDay / 60 % 60, now.secondsOfDay % 60);
    std::ofstream log(program.workingFolder() / "error.log", std::ios::app | std::ios::binary);
    log << stamp << "\n" << message << "\n";
    for (const std::string& line : lines)
        log << line << "\n";
    log << "\n";
    log.flush();
    if (!log)
        std::cerr << "error.log could not be written in " << program.workingFolder().string() << "\n";
}

void report(forms::Program& program, const std::string& message, const std::vector<std::string>& cause)
{
    const bool alreadyEnding = program.gui.ending();
    const std::vector<std::string> trace =
        program.faultTrace ? *program.faultTrace : program.operations.calledFromLines();
    program.faultTrace.reset();
    // The cause follows the message line in the log and in the box; the
    // message line stays as it is.
    std::vector<std::string> logLines = cause;
    logLines.insert(logLines.end(), trace.begin(), trace.end());
    appendErrorLog(program, message, logLines);
    std::string shown = message;
    for (const std::string& line : cause)
        shown += "\n" + line;
    try {
        program.closeFiles();
    } catch (const RuntimeError& e) {
        // A table that cannot be written back or synced as it closes (the
        // disk that failed the action may fail its close too).
        appendErrorLog(program, e.message(), e.causeLines());
        std::cerr << e.report() << "\n";
    }
    std::cerr << shown << "\n";
    if (!alreadyEnding) {
        try {
            program.gui.messageBox(shown, "Program Error", forms::BoxIcon::Critical, false);
        } catch (const forms::ProgramEnding&) {
        }
    }
}

}  // namespace

void installFatalErrorReport(forms::Program& program)
{
    program.gui.setFailureReport([&program](const std::string& message, const std::vector<std::string>& cause) {
        report(program, message, cause);
    });
}

}  // namespace qor::app
