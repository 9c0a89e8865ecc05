/*
 * Follows printed lines from QOUT to the place where they arrive. SET 24 picks the target and SET
 * 23 switches printing on and off. A device name leads to job files under printer/, or to the
 * folder or command that its QOR_ variable gives; another name becomes a .prn file. A device's job
 * starts with the first bytes and is delivered when printing goes off, the device changes or the
 * output closes. Failures surface as a RuntimeError with a create error message.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "output/printer.h"
#include "output/text_output.h"
#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::filesIn;
using testing::readFile;
using testing::TempFolder;

const Moment kStart{Date::fromParts(2017, 9, 25), 14 * 3600 + 5 * 60};

class Printer : public ::testing::Test {
protected:
    TextOutput makeOutput(std::map<std::string, std::string> env = {})
    {
        return TextOutput(folder.path(), Clock(kStart), Environment::fixed(std::move(env)));
    }
    // Returns the message of a RuntimeError, or "no error" when the call ends normally; another
    // exception type passes through and fails the test.
    static std::string errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const RuntimeError& e) {
            return e.message();
        }
        return "no error";
    }
    // The print-job command of the tests: copies its input to `target`.
    static std::string copyCommand(const std::filesystem::path& target)
    {
        // The leading "|" makes the setting a command instead of a folder. The single quotes keep
        // blanks in the path together, but the path itself must not contain one.
        return "|sh " QOR_SOURCE_DIR "/tests/output/copy_input.sh '" + target.string() + "'";
    }

    TempFolder folder;
};

TEST(PrinterDeviceNames, DevicesVersusFiles)
{
    for (const char* device : {"LPT1", "lpt2", "Lpt3", "COM1", "com9"})
        EXPECT_TRUE(isPrinterDeviceName(device)) << device;
    // The whole name has to match, so a colon, an extension or a further digit makes it a file
    // name.
    for (const char* file : {"LPT4", "LPT0", "COM0", "lpt1:", "lpt", "lpt12", "PRN", "report", "lpt1.prn"})
        EXPECT_FALSE(isPrinterDeviceName(file)) << file;
}

TEST_F(Printer, EachJobIsANewFileFromSwitchOnToSwitchOff)
{
    TextOutput out = makeOutput();
    // SET hands back the earlier device, here LPT1, which is in use until another is chosen.
    EXPECT_EQ(out.SET(24, Value("lpt2"), Value(false)), Value("LPT1"));
    const auto jobs = folder / "printer/LPT2";
    out.SET(23, Value("on"));
    EXPECT_TRUE(filesIn(jobs).empty());  // no bytes yet, no job
    out.QOUT({Value("receipt one")});
    out.SET(23, Value("off"));
    // Delivered as soon as printing is switched off.
    EXPECT_EQ(readFile(jobs / "20170925-140500-1.prn"), "\r\nreceipt one");

    out.QOUT({Value("while off")});
    out.SET(23, Value("on"));
    out.QOUT({Value("receipt two")});
    out.SET(23, Value("off"));
    // Same second, a second file: a job never overwrites or joins another.
    EXPECT_EQ(filesIn(jobs), (std::set<std::string>{"20170925-140500-1.prn", "20170925-140500-2.prn"}));
    EXPECT_EQ(readFile(jobs / "20170925-140500-2.prn"), "\r\nreceipt two");
}

TEST_F(Printer, StartUpDeviceOpensAtTheFirstLineAndTextSaveMakesAJob)
{
    TextOutput out = makeOutput();
    out.TEXTSAVE(Value("PRINTER"));
    EXPECT_TRUE(out.printerOn());
    out.QOUT({Value("listing")});
    out.TEXTRESTORE();
    EXPECT_FALSE(out.printerOn());
    EXPECT_EQ(readFile(folder / "printer/LPT1/20170925-140500-1.prn"), "\r\nlisting");

    // With printing already on, restoring leaves it on and the job running.
    out.SET(23, Value("on"));
    out.TEXTSAVE(Value("printer"));
    out.QOUT({Value("a")});
    out.TEXTRESTORE();
    EXPECT_TRUE(out.printerOn());
    // This line joins the one before it in a single job because TEXTRESTORE did not end it. The
    // file is number 2, as the listing above took number 1.
    out.QOUT({Value("b")});
    out.close();
    EXPECT_EQ(readFile(folder / "printer/LPT1/20170925-140500-2.prn"), "\r\na\r\nb");
}

TEST_F(Printer, ChangingTheDeviceEndsTheJobAndLeavesTheSwitch)
{
    TextOutput out = makeOutput();
    out.SET(24, Value("lpt1"));
    out.SET(23, Value("on"));
    out.QOUT({Value("report")});
    EXPECT_EQ(out.SET(24, Value("LPT2")), Value("lpt1"));
    // Read while printing is still on: the change of device alone delivered the job.
    EXPECT_EQ(readFile(folder / "printer/LPT1/20170925-140500-1.prn"), "\r\nreport");
    EXPECT_TRUE(out.printerOn());
    out.QOUT({Value("receipt")});
    out.close();
    EXPECT_EQ(readFile(folder / "printer/LPT2/20170925-140500-1.prn"), "\r\nreceipt");
}

TEST_F(Printer, BothChannelsOnReceiveIdenticalBytes)
{
    TextOutput out = makeOutput();
    out.SET(2, Value("on"));
    out.SET(19, Value("receipt"));
    out.SET(24, Value("lpt2"));
    out.SET(18, Value("on"));
    out.SET(23, Value("on"));
    // The items are 8, 10 and 8 wide, joined by single blanks, so 12.50 has 1 + 5 blanks before it
    // and 3.00 has 1 + 4. The number after Total is 10 + 1 + 2 = 13 wide, which gives 1 + 8
    // blanks.
    out.QOUT({Value("   Mouse"), Value(Number::fromField(12.5, 10, 2)), Value(Number::fromField(3, 5, 0))});
    out.QOUT({Value("Total"), Value(Number::withWidth(37.5, 10, 4, false))});
    out.QQOUT({Value("!")});
    out.SET(18, Value("off"));
    out.SET(23, Value("off"));
    const std::string job = readFile(folder / "printer/LPT2/20170925-140500-1.prn");
    EXPECT_EQ(job, "\r\n   Mouse      12.50     3.00\r\nTotal         37.50!");
    out.close();
    EXPECT_EQ(readFile(folder / "receipt.txt"), job + "\x1A");  // the printer gets no end-of-file byte
}

TEST_F(Printer, PrinterFileIsCreatedAtOnceAndHasNoEofByte)
{
    TextOutput out = makeOutput();
    out.SET(24, Value("listing"));
    EXPECT_EQ(readFile(folder / "listing.prn"), "");
    out.SET(23, Value("on"));
    out.QOUT({Value("one")});
    out.SET(23, Value("off"));
    out.QOUT({Value("skipped")});
    // Unlike a device, a printer file stays the same across off and on, so both lines land in it
    // until SET 24 names another target.
    out.SET(23, Value("on"));
    out.QOUT({Value("two")});
    out.SET(24, Value("lpt4"));  // not a device: a file lpt4.prn
    EXPECT_EQ(readFile(folder / "listing.prn"), "\r\none\r\ntwo");
    out.QOUT({Value("three")});
    out.close();
    EXPECT_EQ(readFile(folder / "lpt4.prn"), "\r\nthree");
    EXPECT_FALSE(std::filesystem::exists(folder / "printer"));
}

TEST_F(Printer, CommandReceivesEachJobOnItsInput)
{
    const auto target = folder / "job.out";
    TextOutput out = makeOutput({{"QOR_LPT2", copyCommand(target)}});
    out.SET(24, Value("lpt2"));
    out.SET(23, Value("on"));
    out.QOUT({Value("Receipt"), Value(Number::whole(1))});
    std::string big(200000, 'x');  // more than a pipe holds at once
    out.QOUT({Value(big)});
    out.SET(23, Value("off"));
    EXPECT_EQ(readFile(target), "\r\nReceipt          1\r\n" + big);
    EXPECT_FALSE(std::filesystem::exists(folder / "printer"));
}

TEST_F(Printer, TextThatLooksLikeShellNeverReachesACommandLine)
{
    const auto target = folder / "job.out";
    TextOutput out = makeOutput({{"QOR_LPT1", copyCommand(target)}});
    // If a shell parsed this text, the quote would end a quoted argument and touch would create
    // the file pwned. It has to arrive as plain input bytes.
    const std::string hostile = "'; touch " + (folder / "pwned").string() + "; echo '$(id)`id`";
    out.SET(23, Value("on"));
    out.QOUT({Value(hostile)});
    out.SET(23, Value("off"));
    EXPECT_EQ(readFile(target), "\r\n" + hostile);
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
}

TEST_F(Printer, FailingCommandIsACreateError)
{
    TextOutput out = makeOutput({{"QOR_LPT1", "|cat >/dev/null; exit 3"}});
    out.SET(23, Value("on"));
    out.QOUT({Value("x")});
    // The exit status is known only once the command ends, so the error comes from switching off,
    // not from QOUT.
    EXPECT_EQ(errorOf([&] { out.SET(23, Value("off")); }), "Error TERM/2014  Create error: LPT1");
    // The next job starts afresh.
    TextOutput ok = makeOutput({{"QOR_LPT1", "|cat >/dev/null"}});
    ok.SET(23, Value("on"));
    ok.QOUT({Value("x")});
    EXPECT_EQ(errorOf([&] { ok.SET(23, Value("off")); }), "no error");
}

TEST_F(Printer, CommandThatStopsReadingIsACreateErrorNotASignal)
{
    // The command closes its input at once. By default, writing to a pipe without a reader raises
    // SIGPIPE, which would end the whole test program.
    TextOutput out = makeOutput({{"QOR_LPT1", "|exec 0<&-; sleep 0.2; exit 1"}});
    out.SET(23, Value("on"));
    const std::string message = errorOf([&] {
        // Up to 10,000,000 bytes outgrow the pipe's buffer, so a write meets the closed end.
        // Either a line or the switch-off may report it, so both are inside the call.
        for (int i = 0; i < 100; ++i)
            out.QOUT({Value(std::string(100000, 'x'))});
        out.SET(23, Value("off"));
    });
    EXPECT_EQ(message.substr(0, 35), "Error TERM/2014  Create error: LPT1") << message;
}

TEST_F(Printer, FolderFromTheEnvironmentReceivesJobs)
{
    std::filesystem::create_directories(folder / "spool");
    // Without "|" the value names a folder, taken relative to the output's own. It must exist
    // already: "missing" is refused by SET 24, before a line is printed.
    TextOutput out = makeOutput({{"QOR_LPT1", "spool"}, {"QOR_LPT2", "missing"}});
    out.SET(24, Value("lpt1"));
    out.SET(23, Value("on"));
    out.QOUT({Value("x")});
    out.SET(23, Value("off"));
    EXPECT_EQ(readFile(folder / "spool/20170925-140500-1.prn"), "\r\nx");
    EXPECT_EQ(errorOf([&] { out.SET(24, Value("lpt2")); }), "Error TERM/2014  Create error: lpt2 (DOS Error 2)");
}

TEST_F(Printer, PrinterFileThatCannotBeCreatedIsACreateError)
{
    TextOutput out = makeOutput();
    EXPECT_EQ(errorOf([&] { out.SET(24, Value("c:\\nowhere\\listing")); }),
              "Error TERM/2014  Create error: c:\\nowhere\\listing.prn (DOS Error 2)");
}

}  // namespace
}  // namespace qor::output
