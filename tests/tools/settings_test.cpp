// qortool settings and print-test as an owner uses them: the printers set
// once in the working folder's qor.ini, shown, and a test page printed
// through them (and a receipt reprinted), the shell's variables still
// holding first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

using qor::testing::filesIn;
using qor::testing::readFile;
using qor::testing::TempFolder;
using qor::testing::writeFile;
using Outcome = qor::testing::CommandOutcome;

// `qortool ARGUMENTS` run in `folder` (tests/support/run_command.h).
Outcome qortool(const std::string& arguments, const std::filesystem::path& folder, const std::string& environment = "")
{
    return qor::testing::runQortool(arguments, folder, environment);
}

// The "Sent to" line repeats the printer setting, so this page fits the first test alone, where
// lpt2 is set to that command. The accents are single bytes, not UTF-8, and the ruler is 40
// columns long.
const std::string kTestPage =
    "QOR test page\r\n"
    "Device:  LPT2\r\n"
    "Sent to: |cat > printed.txt\r\n"
    "Date:    2017-09-25 14:05:00\r\n"
    "Accents: \xE9 \xE8 \xE0 \xFC \xE7 (e acute, e grave, a grave, u umlaut, c cedilla)\r\n"
    "----+----1----+----2----+----3----+----4\r\n"
    "If you can read this, the printer is set.\r\n"
    "\r\n";

TEST(Settings, SetOnceShownAndUsedForTheTestPage)
{
    TempFolder shop;
    // The single quotes keep the shell from taking the bar as a pipe of its own. In the setting, a
    // leading bar marks a command that gets the job on its standard input; without it, the value
    // names a folder.
    Outcome o = qortool("settings . printers.lpt2 '|cat > printed.txt'", shop.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "printers.lpt2 = |cat > printed.txt; the program takes it when it next starts\n");
    ASSERT_EQ(qortool("settings . backup.folder /media/owner/STICK", shop.path()).exitCode, 0);
    // The section is written in capitals on purpose of the check below: the key must still be
    // found and go into the [backup] section that already exists.
    ASSERT_EQ(qortool("settings . BACKUP.keep 14", shop.path()).exitCode, 0);
    EXPECT_EQ(readFile(shop / "qor.ini"),
              "[printers]\nlpt2 = |cat > printed.txt\n\n[backup]\nfolder = /media/owner/STICK\nkeep = 14\n");

    o = qortool("settings '" + shop.path().string() + "'", shop.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The listing names lpt1 although it was never set, and says what happens to its jobs instead.
    EXPECT_EQ(o.out, "Settings of " + shop.path().string() +
                         " (qor.ini):\n"
                         "  printers.lpt1   (not set: each job is a file in printer/LPT1/ (nothing is printed))\n"
                         "  printers.lpt2   |cat > printed.txt\n"
                         "  backup.folder   /media/owner/STICK\n"
                         "  backup.keep     14\n");

    o = qortool("print-test . lpt2", shop.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "sent a test page to lpt2: |cat > printed.txt\n");
    EXPECT_EQ(readFile(shop / "printed.txt"), kTestPage);
    // With a command set, the job goes to that command and no copy is left in the printer folder.
    EXPECT_FALSE(std::filesystem::exists(shop / "printer"));

    // The receipt printer of a reprint is the same one.
    writeFile(shop / "drive_c/QOR_APPS/Receipts/receipt 2017September 25_1405.txt", "receipt\r\n\x1a");
    o = qortool("reprint --last .", shop.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // The command's > empties printed.txt at each job, so the test page is gone and the receipt
    // stands alone, without its 0x1A byte.
    EXPECT_EQ(readFile(shop / "printed.txt"), "receipt\r\n");
}

TEST(Settings, TheShellsVariableHoldsOverTheFileAndSaysSo)
{
    TempFolder shop;
    // QOR_LPT2=jobs has no leading bar and so names this folder, taken from the working folder.
    std::filesystem::create_directory(shop / "jobs");
    writeFile(shop / "qor.ini", "[printers]\nlpt2 = |cat > printed.txt\n");
    Outcome o = qortool("settings .", shop.path(), "QOR_LPT2=jobs");
    EXPECT_NE(o.out.find("  printers.lpt2   jobs   (from QOR_LPT2 in this shell, which holds over qor.ini's "
                         "\"|cat > printed.txt\")\n"),
              std::string::npos)
        << o.out;
    // The device is given in capitals here and in small letters elsewhere; both must be accepted.
    o = qortool("print-test . LPT2", shop.path(), "QOR_LPT2=jobs");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(filesIn(shop / "jobs"), std::set<std::string>{"20170925-140500-1.prn"});
    // printed.txt would exist if the command in qor.ini had run as well as, or instead of, the
    // shell's setting.
    EXPECT_FALSE(std::filesystem::exists(shop / "printed.txt"));

    // Storing the setting still succeeds with exit code 0 while the variable is set; the note on
    // standard output tells the owner that the new value does not take effect in this shell.
    o = qortool("settings . printers.lpt2 '|lp -d receipts'", shop.path(), "QOR_LPT2=jobs");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("note: QOR_LPT2 is set in this shell (\"jobs\") and holds over it"), std::string::npos)
        << o.out;
}

TEST(Settings, WithoutAPrinterTheTestPageIsAFileAndTheOwnerIsToldHowToSetOne)
{
    TempFolder shop;
    const Outcome o = qortool("print-test . lpt1", shop.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out,
              "sent a test page to lpt1: the folder printer/LPT1 (no printer is set)\n"
              "to print it, set the printer: qortool settings . printers.lpt1 '|lp -d QUEUE'\n");
    // Without qor.ini and without a variable, the page becomes exactly one job file, and the run
    // still counts as a success.
    EXPECT_EQ(filesIn(shop / "printer/LPT1"), std::set<std::string>{"20170925-140500-1.prn"});
}

TEST(Settings, FailuresSayWhatAndChangeNothing)
{
    TempFolder shop;
    struct Case {
        const char* file;       // qor.ini before, "" for none
        const char* arguments;  // after qortool
        int exitCode;
        const char* err;  // a part of standard error
    };
    const Case cases[] = {
        {"[printers]\nlpt2 |cat\n", "print-test . lpt2", 1, "qor.ini, line 2: \"lpt2 |cat\" is not a setting"},
        {"[printers]\nlpt2 |cat\n", "settings .", 1, "qor.ini, line 2:"},
        {"[printers]\nlpt2 |cat\n", "reprint --last .", 1, "qor.ini, line 2:"},
        {"[printers]\nlpt2 = |cat >/dev/null; exit 3\n", "print-test . lpt2", 1,
         "Error TERM/2014  Create error: lpt2\nPrinter command: cat >/dev/null; exit 3\nIt exited with status 3."},
        {"", "settings . backup.keep many", 1, "backup.keep is \"many\": it must be a whole number"},
        {"", "settings . printer.lpt2 x", 1, "there is no setting \"printer.lpt2\""},
        {"", "settings nowhere", 1, "nowhere: no such folder"},
        {"", "print-test nowhere lpt2", 1, "nowhere: no such folder"},
        {"", "nightly-backup .", 1, "qor.ini names no backup folder; set one with: qortool settings"},
        {"[backup]\nkeep = 0\n", "nightly-backup .", 1, "qor.ini, line 2: backup.keep is \"0\""},
        {"", "print-test . printer", 2, "usage: qortool print-test FOLDER DEVICE"},
        {"", "settings . backup.keep", 2, "usage: qortool settings FOLDER [KEY VALUE]"},
    };
    for (const Case& c : cases) {
        // One folder serves all the cases, so the file of the case before is removed; remove
        // simply returns false when there is none.
        std::filesystem::remove(shop / "qor.ini");
        if (*c.file)
            writeFile(shop / "qor.ini", c.file);
        const Outcome o = qortool(c.arguments, shop.path());
        EXPECT_EQ(o.exitCode, c.exitCode) << c.arguments;
        // Looks for a part of the text, because the messages may go on after the part that matters
        // to the case.
        EXPECT_NE(o.err.find(c.err), std::string::npos) << c.arguments << ": " << o.err;
        EXPECT_EQ(*c.file ? readFile(shop / "qor.ini") : "", c.file) << c.arguments;
        // For a case without qor.ini the comparison above is empty against empty, so it is this
        // check that shows no file was made. It also catches print jobs or backups left in the
        // folder by a command that failed.
        EXPECT_EQ(filesIn(shop.path()), *c.file ? std::set<std::string>{"qor.ini"} : std::set<std::string>{})
            << c.arguments;
    }
}

}  // namespace
