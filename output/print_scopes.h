// Named output for the shop's operations: a printer job and an alternate-file
// capture as scopes, in place of the numbered output settings.
//
//     output::AlternateCapture file(out, "rep.txt");   // SET 19 name, SET 18 on
//     output::PrinterJob job(out, "lpt2");             // SET 24 device, SET 23 on, job begun
//     ... QOUT lines reach both ...
//     file.finish();                                   // SET 18 off: bytes on disk
//     job.finish();                                    // SET 23 off: the job delivered
//
// Promises: the constructor does what the numbered calls did, in the same
// order, so the bytes written are the same; opening errors (TERM/2013,
// TERM/2014) come from the constructor, before any line is written.
//
// Errors at the end of a scope: finish() switches the channel off and throws
// the RuntimeError of that step (a job not delivered, a file that refuses its
// bytes); call it on the normal path. A scope left without finish() -- only
// while an error unwinds -- still switches its channel off in the destructor,
// which never throws: a second failure there is written to standard error
// with its full report, since the error already under way is the one the
// operator sees. Switching off then ends the job as far as it got, as the
// program's closing of its output did before (a runtime error ends the
// program, and closing delivers an open job); later print lines never join
// the broken job or the report file.
#pragma once

#include <string_view>

#include "output/text_output.h"

namespace qor::output {

// Print-line numbers with `count` fixed decimals (the numbered settings 2
// and 3, in that order).
void setFixedDecimals(TextOutput& out, int count);

// Names the printer device (or file) print lines go to, without switching
// printing on; opens it now (TERM/2014 when it cannot be).
void selectPrinter(TextOutput& out, std::string_view device);

// A print job: printing on for the scope's lifetime.
class PrinterJob {
public:
    // Selects the device, then switches printing on and begins the job.
    PrinterJob(TextOutput& out, std::string_view device);
    // Switches printing on to the device already selected and begins the job.
    explicit PrinterJob(TextOutput& out);
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;
    ~PrinterJob();

    // Printing off: the job is delivered. Throws what delivery throws.
    void finish();

private:
    void begin();
    TextOutput& out_;
    bool open_ = false;
};

// An alternate-file capture: print lines also go to the file while it lasts.
class AlternateCapture {
public:
    // Makes (replaces) the file and switches the alternate output on.
    AlternateCapture(TextOutput& out, std::string_view fileName);
    AlternateCapture(const AlternateCapture&) = delete;
    AlternateCapture& operator=(const AlternateCapture&) = delete;
    ~AlternateCapture();

    // The alternate output off: the captured bytes are in the file.
    void finish();
    // Switches off and closes the file, so the caller may remove it.
    void close();

private:
    TextOutput& out_;
    bool open_ = false;
};

}  // namespace qor::output
