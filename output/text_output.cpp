/*
 * Turns values into text and sends it to up to three channels: a console buffer, the alternate
 * file and the printer. QOUT and QQOUT build a whole line in line_ and pass it to writeToChannels,
 * which looks at the switches that SET changes. The printer is opened when first needed, while the
 * alternate file is opened as soon as it is named. Both stay open when switched off, until they
 * are renamed or close() runs.
 */
#include "output/text_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/error.h"
#include "core/names.h"
#include "core/on_off.h"
#include "output/number_text.h"

namespace qor::output {
namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char kEndOfFile = 0x1A;
constexpr int kMostFixedDecimals = 255;

// Anything but a logical true counts as false, so an append argument of another type means no
// append.
bool isTrue(const Value& v)
{
    return v.isLogical() && v.logical();
}

bool namesAFile(const Value& v)
{
    return v.isText() && !trimmedBlanks(v.text()).empty();
}

}  // namespace

TextOutput::TextOutput(std::filesystem::path workingFolder, Clock clock, Environment environment)
    : paths_(std::move(workingFolder), std::move(environment)), clock_(clock)
{
    // The buffer is reused for each print line, so most short lines need no new allocation.
    line_.reserve(256);
}

TextOutput::~TextOutput()
{
    // An exception leaving a destructor would end the program, so the error goes to stderr. Call
    // close() beforehand to be able to handle it.
    try {
        close();
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.report().c_str());
    }
}

// --- settings

Value TextOutput::SET(int id, const Value& value, const Value& append)
{
    // Each case takes the previous value before changing anything, because it is what the call
    // returns. A value that does not fit the setting leaves an on/off switch or the decimals
    // unchanged.
    switch (id) {
        case 2: {
            const Value previous(fixedOn_);
            if (const auto on = onOffValue(value))
                fixedOn_ = *on;
            return previous;
        }
        case 3: {
            const Value previous(Number::whole(fixedCount_));
            if (value.isNumber()) {
                // The fraction is dropped before the range test, so 2.7 sets 2. A count outside 0
                // to 255 is ignored without an error.
                const double count = std::trunc(value.number().value());
                if (count >= 0 && count <= kMostFixedDecimals)
                    fixedCount_ = static_cast<int>(count);
            }
            return previous;
        }
        case 18: {
            const Value previous(alternateOn_);
            if (const auto on = onOffValue(value)) {
                alternateOn_ = *on;
                // Switching off only flushes; the file stays open, and switching on again
                // continues it.
                if (!alternateOn_)
                    alternate_.flush();
            }
            return previous;
        }
        case 19: {
            const Value previous(alternateName_);
            // A value that names no file closes the current one and leaves no alternate file.
            setAlternateFile(value, isTrue(append));
            return previous;
        }
        case 23: {
            const Value previous(printerOn_);
            if (const auto on = onOffValue(value))
                setPrinterSwitch(*on);
            return previous;
        }
        case 24: {
            const Value previous(printerName_);
            setPrinter(value, isTrue(append));
            return previous;
        }
        default:
            throw RuntimeError::verbatim("SET: setting " + std::to_string(id) + " is not an output setting");
    }
}

Value TextOutput::SETCENTURY(const Value& setting)
{
    const Value previous(dateFormat_.century());
    if (const auto on = onOffValue(setting))
        dateFormat_.setCentury(*on);
    return previous;
}

// Nothing while fixed decimals are off, although the count is kept for when they are switched on
// again.
std::optional<int> TextOutput::fixedDecimals() const
{
    return fixedOn_ ? std::optional<int>(fixedCount_) : std::nullopt;
}

// --- values as text

void TextOutput::appendItemText(std::string& out, const Value& item) const
{
    if (item.isText())
        out += item.text();
    else if (item.isNumber())
        appendNumberItemText(out, item.number(), fixedDecimals());
    else if (item.isDate())
        out += dateFormat_.dateText(item.date());
    else if (item.isLogical())
        out += item.logical() ? ".T." : ".F.";
    else
        out += "NIL";
}

std::string TextOutput::itemText(const Value& item) const
{
    std::string out;
    appendItemText(out, item);
    return out;
}

// --- print lines

void TextOutput::QOUT(std::span<const Value> items)
{
    // The break comes before the items, so the line stays open and a following QQOUT continues it.
    // With no items only the break is written.
    line_.clear();
    line_ += kLineBreak;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            line_ += ' ';
        appendItemText(line_, items[i]);
    }
    writeToChannels(line_);
}

void TextOutput::QQOUT(std::span<const Value> items)
{
    line_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            line_ += ' ';
        appendItemText(line_, items[i]);
    }
    writeToChannels(line_);
}

void TextOutput::writeToChannels(std::string_view bytes)
{
    if (bytes.empty())
        return;  // nothing to write begins no print job
    if (keepConsole_)
        console_ += bytes;
    // The switch and the file are independent: with the switch on but no file open, the text skips
    // this channel without an error.
    if (alternateOn_ && alternate_.isOpen())
        alternate_.write(bytes);
    if (printerOn_) {
        // Opened at the first output rather than when switched on, so a switch that prints nothing
        // opens no printer.
        if (!printer_)
            printer_ = openPrinter(printerName_, false, paths_, clock_, printWaitHook_);
        printer_->write(bytes);
    }
}

void TextOutput::TEXTSAVE(const Value& target)
{
    // Saved for any target, so TEXTRESTORE is right for targets other than the printer too. There
    // is one slot: a second TEXTSAVE before the restore overwrites it.
    savedPrinterSwitch_ = printerOn_;
    if (target.isText() && sameName(trimmedBlanks(target.text()), "PRINTER"))
        setPrinterSwitch(true);
}

void TextOutput::TEXTRESTORE()
{
    if (!savedPrinterSwitch_)
        return;
    const bool saved = *savedPrinterSwitch_;
    // Emptied before the switch is set, so a repeated TEXTRESTORE does nothing even if ending the
    // job threw.
    savedPrinterSwitch_.reset();
    setPrinterSwitch(saved);
}

// Starts a job before there is any text, which writeToChannels would not do. Without effect while
// the switch is off.
void TextOutput::beginPrinterJob()
{
    if (!printerOn_)
        return;
    if (!printer_)
        printer_ = openPrinter(printerName_, false, paths_, clock_, printWaitHook_);
    printer_->beginJob();
}

// --- the alternate file

void TextOutput::setAlternateFile(const Value& name, bool append)
{
    // The old file is finished first, so naming the same file again with append finds its text
    // complete. If the new one then fails to open, no alternate file is left and the name is
    // empty.
    closeAlternateFile();
    alternateName_.clear();
    if (!namesAFile(name))
        return;
    const std::string fileName = withDefaultExtension(name.text(), ".txt");
    const auto path = paths_.resolve(fileName);
    // Appending needs read access for the look at the last byte below, and must not truncate.
    const int flags = append ? (O_RDWR | O_CREAT) : (O_WRONLY | O_CREAT | O_TRUNC);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        throw RuntimeError("TERM", 2013, "Create error", fileName, errno);
    ByteSink sink(fd, fileName);
    if (append) {
        // Appending continues the text: its end-of-file byte goes, and comes
        // back when this file is closed.
        const off_t size = ::lseek(fd, 0, SEEK_END);
        char last = 0;
        // A file of 120 bytes ending in 0x1A is cut to 119 and writing goes on there; one without
        // that byte is continued at its end.
        if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last == kEndOfFile) {
            if (::ftruncate(fd, size - 1) != 0 || ::lseek(fd, size - 1, SEEK_SET) < 0)
                throw RuntimeError("TERM", 2013, "Create error", fileName, errno);
        }
    }
    alternate_ = std::move(sink);
    alternateName_ = name.text();
    // Kept for closeAlternateFile, which syncs this folder. A bare file name has an empty parent,
    // so "." stands for it.
    alternateFolder_ = path.parent_path().empty() ? "." : path.parent_path().string();
}

void TextOutput::closeAlternateFile()
{
    if (!alternate_.isOpen())
        return;
    // On the disk, name and all, once closed: a receipt the operator saw
    // finish survives a power cut.
    alternate_.write(std::string_view(&kEndOfFile, 1));
    // Copied for the error below, which is thrown after the sink has been closed.
    const std::string name = alternate_.name();
    try {
        alternate_.sync();
    } catch (...) {
        // Closed even when the sync fails, and the failure is then passed on.
        alternate_.close();
        throw;
    }
    alternate_.close();
    // Syncing the file does not secure its entry in the folder, so a newly made file could still
    // vanish without this.
    const int folder = ::open(alternateFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0) {
        const int error = errno;
        if (folder >= 0)
            ::close(folder);
        throw RuntimeError("TERM", 2016, "Write error", name, error);
    }
    ::close(folder);
}

// --- the printer

void TextOutput::setPrinter(const Value& name, bool append)
{
    closePrinter();
    // Without a name the printer goes back to the start-up device.
    printerName_ = namesAFile(name) ? name.text() : std::string("LPT1");
    // A named printer is opened at once, so a failure shows up in this SET call. The default one
    // waits for the first output.
    if (namesAFile(name))
        printer_ = openPrinter(printerName_, append, paths_, clock_, printWaitHook_);
}

void TextOutput::setPrinterSwitch(bool on)
{
    const bool wasOn = printerOn_;
    printerOn_ = on;
    // Only a change from on to off ends the job. The printer object is kept, and later output goes
    // to it again.
    if (wasOn && !on && printer_)
        printer_->endJob();
}

void TextOutput::closePrinter()
{
    if (printer_) {
        // Held in a local, so the printer object is released on leaving here even if its close
        // throws.
        const auto printer = std::move(printer_);
        printer->close();
    }
}

void TextOutput::close()
{
    // An error from the alternate file must not keep the printer from being closed. The first
    // error is held until both are done and then thrown; a second one is dropped.
    std::optional<RuntimeError> first;
    try {
        closeAlternateFile();
    } catch (const RuntimeError& e) {
        first = e;
    }
    try {
        closePrinter();
    } catch (const RuntimeError& e) {
        if (!first)
            first = e;
    }
    alternateName_.clear();
    if (first)
        throw *first;
}

}  // namespace qor::output
