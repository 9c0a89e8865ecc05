// Beginning the print job before the first line: a printer that cannot
// take a job fails before anything is written to any channel.
#include <gtest/gtest.h>

#include <fstream>

#include "core/error.h"
#include "output/text_output.h"
#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::filesIn;
using testing::readFile;
using testing::TempFolder;

// The time is in seconds since midnight: 14 * 3600 + 5 * 60 = 50700, which is 14:05:00 and appears
// as 140500 in the job file's name.
const Moment kStart{Date::fromParts(2017, 9, 25), 14 * 3600 + 5 * 60};

TEST(BeginPrinterJob, TheJobThenHoldsTheLinesThatFollow)
{
    TempFolder folder;
    TextOutput out(folder.path(), Clock(kStart), Environment::fixed({}));
    out.beginPrinterJob();  // printing off: nothing opens
    EXPECT_FALSE(std::filesystem::exists(folder / "printer"));
    out.SET(24, Value("lpt1"), Value(false));
    out.SET(23, Value("on"));
    out.beginPrinterJob();
    // The job file is there before a line has been printed, so beginning the job is what creates
    // it.
    EXPECT_EQ(filesIn(folder / "printer/LPT1"), (std::set<std::string>{"20170925-140500-1.prn"}));
    out.QOUT({Value("line one")});
    out.QOUT({Value("line two")});
    // Switching the printer off ends the job; the file then holds the lines with no end-of-file
    // byte, unlike the alternate file.
    out.SET(23, Value("off"));
    EXPECT_EQ(readFile(folder / "printer/LPT1/20170925-140500-1.prn"), "\r\nline one\r\nline two");
}

TEST(BeginPrinterJob, APrinterThatCannotTakeAJobFailsBeforeTheFileGetsALine)
{
    TempFolder folder;
    // A plain file named "printer" makes it impossible to create the folder printer/LPT1 below it.
    std::ofstream(folder / "printer") << "a file where the job folder belongs";
    TextOutput out(folder.path(), Clock(kStart), Environment::fixed({}));
    out.SET(19, Value("report.txt"), Value(false));
    out.SET(18, Value("on"));
    out.SET(24, Value("lpt1"), Value(false));
    out.SET(23, Value("on"));
    try {
        out.beginPrinterJob();
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        // rfind with position 0 is a test for a prefix, so the rest of the message is left open.
        EXPECT_EQ(e.message().rfind("Error TERM/2014  Create error: lpt1", 0), 0u) << e.message();
    }
    out.SET(23, Value("off"));
    out.close();
    // The end-of-file byte alone shows that no line got through.
    EXPECT_EQ(readFile(folder / "report.txt"), "\x1A");
}

}  // namespace
}  // namespace qor::output
