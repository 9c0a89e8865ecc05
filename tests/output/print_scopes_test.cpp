// The named output scopes: a printer job and an alternate-file capture write
// what the numbered settings wrote, leave their channel off when they end,
// and, when an error unwinds through them, switch off without throwing.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "core/error.h"
#include "output/print_scopes.h"
#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::readFile;
using testing::TempFolder;

const Moment kStart{Date::fromParts(2017, 9, 25), 14 * 3600 + 5 * 60};

TEST(PrintScopes, FinishedScopesHoldTheLinesWrittenInsideAndNothingAfter)
{
    TempFolder folder;
    TextOutput out(folder.path(), Clock(kStart), Environment::fixed({}));
    {
        AlternateCapture file(out, "report.txt");
        PrinterJob job(out, "lpt1");
        out.QOUT({Value("line one")});
        file.finish();
        job.finish();
        out.QOUT({Value("after")});
    }
    // SET returns the state it replaces, so false shows that the scope had already switched the
    // channel off.
    EXPECT_EQ(out.SET(18, Value(false)).logical(), false);
    EXPECT_EQ(out.SET(23, Value(false)).logical(), false);
    EXPECT_EQ(readFile(folder / "printer/LPT1/20170925-140500-1.prn"), "\r\nline one");
    // The capture is read after close() and ends with the byte 1A, which the printer job above
    // does not have.
    out.close();
    EXPECT_EQ(readFile(folder / "report.txt"), "\r\nline one\x1A");
}

TEST(PrintScopes, AnErrorUnwindingThroughTheScopesSwitchesBothChannelsOff)
{
    TempFolder folder;
    TextOutput out(folder.path(), Clock(kStart), Environment::fixed({}));
    try {
        AlternateCapture file(out, "report.txt");
        PrinterJob job(out, "lpt1");
        out.QOUT({Value("half a report")});
        // Unwinding destroys job before file, the reverse of their construction. A destructor that
        // threw here would end the program, because the first exception is still in flight.
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(out.SET(18, Value(false)).logical(), false);
    EXPECT_EQ(out.SET(23, Value(false)).logical(), false);
    EXPECT_EQ(readFile(folder / "printer/LPT1/20170925-140500-1.prn"), "\r\nhalf a report");
}

TEST(PrintScopes, APrinterThatCannotTakeAJobFailsInTheConstructorBeforeAnyLine)
{
    TempFolder folder;
    // A plain file named printer keeps the job folder from being made. The unnamed stream closes
    // at the end of the statement, so the file is complete before the job is tried.
    std::ofstream(folder / "printer") << "a file where the job folder belongs";
    TextOutput out(folder.path(), Clock(kStart), Environment::fixed({}));
    AlternateCapture file(out, "report.txt");
    EXPECT_THROW(PrinterJob(out, "lpt1"), RuntimeError);
    file.close();
    // Just the end-of-file byte: the failed job left no line in the capture.
    EXPECT_EQ(readFile(folder / "report.txt"), "\x1A");
}

}  // namespace
}  // namespace qor::output
