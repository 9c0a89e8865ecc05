// The printer channel's destination: a printer device or a printer file.
//
// A name of four letters that is LPT1-LPT3 or COM1-COM9, in any case, is a
// device; any other name is a file (".prn" added when it has no extension,
// created empty, or appended to with the append flag).
//
// A device stays open as the program's output rules say, but what reaches
// the printer comes in print jobs: a job begins with the first byte written
// after printing was switched on and ends at endJob() (printing switched
// off) or close() (device changed, program end). So a receipt reaches the
// printer as soon as it is complete. A job without bytes is no job.
// Where a device's jobs go is read from QOR_<DEVICE> (QOR_LPT2 for "lpt2")
// when the device opens:
//   "|command"   each job is piped into /bin/sh -c "command", run in the
//                working folder in a process group of its own. The command
//                text comes only from the environment; nothing the program
//                prints ever becomes part of a command line. Its standard
//                output is taken and dropped (never the program's own); the
//                last lines of its standard error are kept for the cause.
//                The job fails when the command exits with a failure status,
//                is ended by a signal, stops reading before the job's end, or
//                has not finished within QOR_PRINT_TIMEOUT seconds (whole
//                seconds, 1 to 86400; default 30) of the job's start: then its
//                process group is killed. No write into the command and no
//                wait for it lasts past that limit; while waiting, the
//                `whileWaiting` hook runs about every 50 ms (the form layer
//                lets its windows repaint there). A job abandoned half-way
//                (another error on its way) is not delivered: its command's
//                group is killed.
//   any other    a folder (in the working folder when relative) that must
//                exist; each job is a new file in it.
//   unset        each job is a new file in printer/<DEVICE>/ in the working
//                folder, folders made as needed.
// Job files are named <yyyymmdd-hhmmss>-<n>.prn from the program's clock and
// created with O_EXCL, n counting up from 1 past existing files: a job never
// overwrites or joins another, even two in the same second.
//
// Errors: RuntimeError TERM/2014 "Create error" with the name the program
// gave and, when the system gave one, its error number: a printer file or a
// job file that cannot be created, a QOR_ folder that does not exist, a
// command that cannot be started or fails. A failing command's error carries
// the cause (RuntimeError::causeLines): "Printer command: <command>", what
// happened ("It exited with status 1.", "It was ended by signal 9 (KILL).",
// "It did not finish in 30 s.", "It stopped reading after n of m bytes.",
// "It could not be started: ..."), then "Its last error lines:" and up to
// five of them, indented. A QOR_PRINT_TIMEOUT that is not such a number is
// the same error with that as its cause.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "output/program_paths.h"

namespace qor::output {

class PrinterDestination {
public:
    virtual ~PrinterDestination() = default;
    // Writes bytes, beginning a job when none is running.
    virtual void write(std::string_view bytes) = 0;
    // Begins a job now, before any byte, so that a job that cannot be
    // started fails before anything is written elsewhere; delivered like any
    // other (even without bytes). A printer file is open already: nothing.
    virtual void beginJob() {}
    // Printing switched off: the running job (if any) is delivered.
    virtual void endJob() = 0;
    // The device or file is closed: the job is delivered, the file closed.
    virtual void close() = 0;
};

// Runs while the program waits for a print command (may be empty).
using PrintWaitHook = std::function<void()>;

// True for LPT1-LPT3 and COM1-COM9 in any case.
bool isPrinterDeviceName(std::string_view name);

// Opens the device or file named `name` (SET 24, or the first print line to
// the start-up device "LPT1").
std::unique_ptr<PrinterDestination> openPrinter(std::string_view name, bool append, const ProgramPaths& paths,
                                                const Clock& clock, PrintWaitHook whileWaiting = {});

}  // namespace qor::output
