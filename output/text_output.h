// The program's text output: the print-line channels (console, alternate
// file, printer) and the display settings that decide how values print.
//
// One TextOutput is the whole output state of a running program, made with
// its working folder and clock; a test makes a fresh one over a folder of
// its own. At program start: fixed decimals off with 2 decimals, date format
// "mm/dd/yy", no alternate file and its switch off, printer "LPT1" not yet
// open and its switch off.
//
// Print lines (QOUT) are a line break (CR LF) followed by the items' texts
// separated by one blank, written to the console, then the alternate file
// (while its switch is on and a file is open), then the printer (while its
// switch is on; it opens at that moment if it is not open yet). Item texts:
// text unchanged, numbers by their own width (fixed decimals applied), dates
// as DTOC, ".T."/".F.", "NIL".
//
// Bytes reach the operating system (and a job the printer) when printing to
// that channel is switched off, when its file or device is changed or
// closed, at close(), and in 64 KiB pieces in between: an operation that
// switches its output off has its receipt or report complete on disk when it
// returns.
//
// SET ids (each returns the previous value):
//   2  fixed decimals for print-line numbers   logical
//   3  count of fixed decimals                 number 0 to 255 (others ignored)
//   18 alternate file switch                   logical
//   19 alternate file name (append flag)       text, "" when none
//   23 printer switch                          logical
//   24 printer device or file name (append)    text, "LPT1" at start
// On/off values: a logical, or a text whose first two characters are "ON" or
// first three "OFF" in any case; any other value leaves the switch as it was.
//
// Errors (RuntimeError): TERM/2013 "Create error" <file> (DOS Error n) when
// the alternate file cannot be created; TERM/2014 "Create error" for the
// printer (see output/printer.h); TERM/2016 "Write error" when a file refuses
// bytes; the argument errors of the value calls. SET of an id this layer
// does not hold is a programming error (verbatim message).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/value.h"
#include "output/byte_sink.h"
#include "output/date_text.h"
#include "output/environment.h"
#include "output/printer.h"
#include "output/program_paths.h"

namespace qor::output {

class TextOutput {
public:
    TextOutput(std::filesystem::path workingFolder, Clock clock, Environment environment = Environment::process());
    // Closes like close(); an error at that point is written to standard
    // error, since a destructor cannot report it (call close() to see it).
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // --- settings
    Value SET(int id, const Value& value, const Value& append = Value(false));
    Value SETCENTURY(const Value& onOff);    // returns whether four-digit years were on
    std::optional<int> fixedDecimals() const;  // the count when fixed decimals are on
    bool alternateOn() const { return alternateOn_; }
    bool printerOn() const { return printerOn_; }
    const DateFormat& dateFormat() const { return dateFormat_; }
    const ProgramPaths& paths() const { return paths_; }
    const Clock& clock() const { return clock_; }

    // --- values as text, with this output's settings
    std::string itemText(const Value& item) const;
    void appendItemText(std::string& out, const Value& item) const;
    std::string DTOC(const Value& date) const { return output::DTOC(date, dateFormat_); }
    Date CTOD(const Value& text) const { return output::CTOD(text, dateFormat_); }
    Date DATE() const { return output::DATE(clock_); }
    std::string TIME() const { return output::TIME(clock_); }

    // --- print lines
    void QOUT(std::initializer_list<Value> items) { QOUT(std::span<const Value>(items.begin(), items.size())); }
    void QOUT(std::span<const Value> items = {});
    void QQOUT(std::initializer_list<Value> items) { QQOUT(std::span<const Value>(items.begin(), items.size())); }
    void QQOUT(std::span<const Value> items = {});
    // Bytes as they are, to every channel that receives print lines.
    void writeToChannels(std::string_view bytes);

    // Remembers the printer switch and, for "PRINTER" (any case), switches
    // it on; TEXTRESTORE puts back what was remembered.
    void TEXTSAVE(const Value& target);
    void TEXTRESTORE();

    // While printing is on: opens the printer and begins its job now, so an
    // operation that writes a file and prints the same lines learns that it
    // cannot print (TERM/2014) before it has written a line anywhere.
    void beginPrinterJob();

    // The end of the program: the alternate file gets its 0x1A byte and is
    // closed, the printer's job delivered and its file closed. Safe to call
    // more than once.
    void close();

    // Runs while a print command is waited for (output/printer.h); the
    // form layer sets one that lets its windows repaint. Takes effect for
    // printers opened from now on.
    void setPrintWaitHook(PrintWaitHook hook) { printWaitHook_ = std::move(hook); }

    // The console shows nothing; a test may keep what reaches it.
    void keepConsole(bool keep) { keepConsole_ = keep; }
    const std::string& console() const { return console_; }

private:
    void setAlternateFile(const Value& name, bool append);
    void closeAlternateFile();
    void setPrinter(const Value& name, bool append);
    void setPrinterSwitch(bool on);
    void closePrinter();

    ProgramPaths paths_;
    Clock clock_;
    DateFormat dateFormat_;
    bool fixedOn_ = false;
    int fixedCount_ = 2;

    bool keepConsole_ = false;
    std::string console_;

    bool alternateOn_ = false;
    std::string alternateName_;
    std::string alternateFolder_;  // where the file's name lives, synced at its close
    ByteSink alternate_;

    bool printerOn_ = false;
    std::string printerName_ = "LPT1";
    std::unique_ptr<PrinterDestination> printer_;  // null until opened
    PrintWaitHook printWaitHook_;
    std::optional<bool> savedPrinterSwitch_;

    std::string line_;  // the print line being built, kept for its capacity
};

}  // namespace qor::output
