/*
 * Drives the alternate file of TextOutput through its SET calls: 19 names the file, with an
 * optional third argument that appends, and 18 turns the copying of lines to it on or off. The
 * fixture tests write through QOUT and QQOUT into a folder of their own and then look at the files
 * left there, mostly byte for byte. The end-of-file byte arrives when a file is closed, by another
 * SET(19), by close() or by destruction of the output, so the moment of reading matters. The last
 * test checks the mapping from program names to paths directly, without an output object.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "output/text_output.h"
#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::filesIn;
using testing::readFile;
using testing::TempFolder;

// A std::string, so that a literal on its left can be joined to it with +; two plain literals
// could not be added.
const std::string kEof = "\x1A";

// googletest builds a new fixture object for each test, so files and drive folders from one test
// are not there in the next.
class AlternateFile : public ::testing::Test {
protected:
    // The environment is a fixed map, which lets a test redirect a drive without touching the
    // variables of the test process.
    TextOutput makeOutput(std::map<std::string, std::string> env = {})
    {
        return TextOutput(folder.path(), Clock(), Environment::fixed(std::move(env)));
    }
    // Turns the outcome into text that can be compared: a call that does not throw gives "no
    // error", which then shows up in the failed comparison. Exceptions of other types pass through
    // and fail the test.
    static std::string errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const RuntimeError& e) {
            return e.message();
        }
        return "no error";
    }

    TempFolder folder;
};

TEST_F(AlternateFile, HoldsExactlyThePrintLinesAndEndsWithEofWhenReplaced)
{
    TextOutput out = makeOutput();
    EXPECT_EQ(out.SET(19, Value("report"), Value(false)), Value(""));
    // SET hands back the setting it replaces: false here, and true when the switch goes off below.
    EXPECT_EQ(out.SET(18, Value("on")), Value(false));
    // QOUT puts the line break before its text, and a blank separates the two values. The whole
    // number 3 fills ten columns, so ten blanks stand between "income" and "3".
    out.QOUT({Value("Daily income"), Value(Number::whole(3))});
    out.QOUT({Value("")});
    // QQOUT adds no break, so "end" lands on the line that the empty QOUT has just begun.
    out.QQOUT({Value("end")});
    EXPECT_EQ(out.SET(18, Value("off")), Value(true));
    // Switched off, the file stays open and complete so far; lines skip it.
    EXPECT_EQ(readFile(folder / "report.txt"), "\r\nDaily income          3\r\nend");
    out.QOUT({Value("not in the file")});
    out.SET(18, Value("on"));
    out.QOUT({Value("again")});
    out.SET(18, Value("off"));

    // The old name comes back as it was given, "report" without ".txt". Naming a new file is also
    // what closes the old one, hence the end-of-file byte in the next check.
    EXPECT_EQ(out.SET(19, Value("second.log"), Value(false)), Value("report"));
    EXPECT_EQ(readFile(folder / "report.txt"), "\r\nDaily income          3\r\nend\r\nagain" + kEof);
    EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"report.txt", "second.log"}));
    out.SET(18, Value("on"));
    out.QOUT({Value("x")});
    out.close();  // the end of the program
    EXPECT_EQ(readFile(folder / "second.log"), "\r\nx" + kEof);
    // Closing twice must not add a second end-of-file byte.
    out.close();
    EXPECT_EQ(readFile(folder / "second.log"), "\r\nx" + kEof);
}

TEST_F(AlternateFile, EndOfProgramClosesWithEofEvenWhenNotCalledExplicitly)
{
    {
        // The inner block ends the life of the output before the file is read; its destructor has
        // to do the closing.
        TextOutput out = makeOutput();
        out.SET(19, Value("receipt"));
        out.SET(18, Value("on"));
        out.QOUT({Value("Thank you")});
    }
    EXPECT_EQ(readFile(folder / "receipt.txt"), "\r\nThank you" + kEof);
}

TEST_F(AlternateFile, SettingTheSameNameAgainStartsItEmpty)
{
    TextOutput out = makeOutput();
    out.SET(19, Value("QORdailyincome"));
    out.SET(18, Value("on"));
    out.QOUT({Value("first run")});
    // The switch is still on from the first file, so "second run" reaches the reopened file
    // without another SET(18).
    out.SET(19, Value("QORdailyincome"));
    out.QOUT({Value("second run")});
    // An empty value closes the current file and names no other, which makes the end-of-file byte
    // readable while the output still lives.
    out.SET(19, Value());
    EXPECT_EQ(readFile(folder / "QORdailyincome.txt"), "\r\nsecond run" + kEof);
}

TEST_F(AlternateFile, SwitchOnWithoutAFileReachesTheOtherChannelsOnly)
{
    TextOutput out = makeOutput();
    // Without this the console text is not there for console() to compare.
    out.keepConsole(true);
    out.SET(18, Value("on"));
    out.QOUT({Value("only the console")});
    EXPECT_EQ(out.console(), "\r\nonly the console");
    EXPECT_TRUE(filesIn(folder.path()).empty());
}

TEST_F(AlternateFile, AppendContinuesTheTextAfterItsEndOfFileByte)
{
    TextOutput out = makeOutput();
    out.SET(19, Value("log"));
    out.SET(18, Value("on"));
    out.QOUT({Value("one")});
    // Reopening first closes the file as "one" plus the end-of-file byte. Appending has to drop
    // that byte, or it would sit between "one" and "two".
    out.SET(19, Value("log"), Value(true));
    out.QOUT({Value("two")});
    out.close();
    EXPECT_EQ(readFile(folder / "log.txt"), "\r\none\r\ntwo" + kEof);
}

TEST_F(AlternateFile, DrivePathsResolveUnderDriveFolders)
{
    // The folders must exist beforehand, since SET(19) reports a missing folder as an error.
    std::filesystem::create_directories(folder / "drive_c/QOR_APPS/Receipts");
    std::filesystem::create_directories(folder / "elsewhere/Reports");
    {
        TextOutput out = makeOutput();
        out.SET(19, Value("c:\\QOR_APPS\\Receipts\\receipt20170925_1405"));
        out.SET(18, Value("on"));
        out.QOUT({Value("r")});
    }
    EXPECT_EQ(readFile(folder / "drive_c/QOR_APPS/Receipts/receipt20170925_1405.txt"), "\r\nr" + kEof);
    {
        // The variable replaces the whole drive folder: C:\Reports becomes elsewhere/Reports, with
        // no drive_c in between.
        TextOutput out = makeOutput({{"QOR_DRIVE_C", (folder / "elsewhere").string()}});
        out.SET(19, Value("C:\\Reports\\QORYearincome2017.txt"));
    }
    // No line was written, so the file holds the end-of-file byte alone.
    EXPECT_EQ(readFile(folder / "elsewhere/Reports/QORYearincome2017.txt"), kEof);
    {
        TextOutput out = makeOutput({{"QOR_DRIVE_D", "elsewhere"}});  // relative: in the working folder
        out.SET(19, Value("d:\\Reports\\x"));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "elsewhere/Reports/x.txt"));
}

TEST_F(AlternateFile, MissingFolderIsACreateErrorWithTheNameAndErrorNumber)
{
    TextOutput out = makeOutput();
    out.SET(18, Value("on"));
    // The message carries the name in the program's own spelling, with the default extension
    // added, and not the resolved path.
    EXPECT_EQ(errorOf([&] { out.SET(19, Value("c:\\QOR_APPS\\Reports\\QORMonthincome092017")); }),
              "Error TERM/2013  Create error: c:\\QOR_APPS\\Reports\\QORMonthincome092017.txt (DOS Error 2)");
    EXPECT_EQ(errorOf([&] { out.SET(19, Value("no_such_folder/x.txt")); }),
              "Error TERM/2013  Create error: no_such_folder/x.txt (DOS Error 2)");
    // Nothing half-made is left behind, and the switch stays as it was.
    EXPECT_TRUE(filesIn(folder.path()).empty());
    EXPECT_TRUE(out.alternateOn());
}

TEST(ProgramPaths, Resolve)
{
    const std::filesystem::path work = "/work/shop";
    const ProgramPaths plain(work, Environment::fixed({}));
    const ProgramPaths mapped(work, Environment::fixed({{"QOR_DRIVE_C", "/mnt/c"}}));
    struct Case {
        const ProgramPaths& paths;
        const char* name;
        const char* path;
    } cases[] = {
        {plain, "c:\\QOR_APPS\\Receipts\\r.txt", "/work/shop/drive_c/QOR_APPS/Receipts/r.txt"},
        {plain, "C:\\QOR_APPS\\r.txt", "/work/shop/drive_c/QOR_APPS/r.txt"},
        {plain, "e:r.txt", "/work/shop/drive_e/r.txt"},
        {mapped, "c:\\QOR_APPS\\r.txt", "/mnt/c/QOR_APPS/r.txt"},
        {mapped, "d:\\x.txt", "/work/shop/drive_d/x.txt"},
        {plain, "QORdailyincome.txt", "/work/shop/QORdailyincome.txt"},
        {plain, "Reports\\x.txt", "/work/shop/Reports/x.txt"},
        {plain, "/tmp/x.txt", "/tmp/x.txt"},
    };
    // Backslashes become separators, the drive letter is lowered, and "e:r.txt" without a
    // backslash still lands at the top of drive_e. A mapping for C leaves D at its default folder.
    for (const auto& c : cases)
        EXPECT_EQ(c.paths.resolve(c.name), std::filesystem::path(c.path)) << c.name;

    EXPECT_EQ(withDefaultExtension("report", ".txt"), "report.txt");
    EXPECT_EQ(withDefaultExtension("report.log", ".txt"), "report.log");
    // A dot in a folder name does not count as an extension; just the part after the last
    // backslash decides.
    EXPECT_EQ(withDefaultExtension("c:\\a.b\\report", ".txt"), "c:\\a.b\\report.txt");
    EXPECT_EQ(withDefaultExtension("c:report", ".prn"), "c:report.prn");
}

}  // namespace
}  // namespace qor::output
