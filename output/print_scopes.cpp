/*
 * Wraps numbered output settings in scopes: a constructor switches its channel on, and finish() or
 * else the destructor switches it off. The open_ flag links the two, so a finished scope is not
 * switched off again on destruction.
 */
#include "output/print_scopes.h"

#include <cstdio>
#include <string>

#include "core/error.h"

namespace qor::output {

namespace {

// The destructors' fallback: the step runs, a failure is reported on
// standard error (the error unwinding already is the operator's).
template <typename Step>
void endWithoutThrowing(Step step) noexcept
{
    // Both handlers only print, so the unwinding goes on. An exception matching neither would end
    // the program, because the function is noexcept.
    try {
        step();
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.report().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

}  // namespace

void setFixedDecimals(TextOutput& out, int count)
{
    out.SET(2, Value(true));
    out.SET(3, Value(Number::whole(count)));
}

void selectPrinter(TextOutput& out, std::string_view device)
{
    out.SET(24, Value(std::string(device)), Value(false));
}

PrinterJob::PrinterJob(TextOutput& out, std::string_view device) : out_(out)
{
    selectPrinter(out_, device);
    begin();
}

PrinterJob::PrinterJob(TextOutput& out) : out_(out)
{
    begin();
}

void PrinterJob::begin()
{
    out_.SET(23, Value(true));
    open_ = true;
    out_.beginPrinterJob();
}

PrinterJob::~PrinterJob()
{
    if (open_)
        endWithoutThrowing([this] { finish(); });
}

void PrinterJob::finish()
{
    // Cleared before the call, so that if switching off throws, the destructor does not try it a
    // second time.
    open_ = false;
    out_.SET(23, Value(false));
}

AlternateCapture::AlternateCapture(TextOutput& out, std::string_view fileName) : out_(out)
{
    out_.SET(19, Value(std::string(fileName)), Value(false));
    out_.SET(18, Value(true));
    open_ = true;
}

AlternateCapture::~AlternateCapture()
{
    if (open_)
        endWithoutThrowing([this] { finish(); });
}

void AlternateCapture::finish()
{
    open_ = false;
    out_.SET(18, Value(false));
}

void AlternateCapture::close()
{
    // If this throws, setting 19 is left as it was.
    finish();
    out_.SET(19, Value(""));
}

}  // namespace qor::output
