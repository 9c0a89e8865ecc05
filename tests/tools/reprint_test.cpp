// qortool reprint as the shop meets it: a stored receipt sent again to the
// receipt printer (lpt2, as QOR_LPT2 says), its exit codes and error lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

using qor::testing::readFile;
using qor::testing::TempFolder;
using qor::testing::writeFile;

using Outcome = qor::testing::CommandOutcome;

// `qortool reprint <arguments>` run in `folder` (tests/support/run_command.h).
Outcome reprint(const std::string& arguments, const std::filesystem::path& folder, const std::string& environment = "")
{
    // The working directory matters: relative receipt names, and the printer folder that takes the
    // jobs when no printer is set, are found from it.
    return qor::testing::runQortool("reprint " + arguments, folder, environment);
}

// Holds what a text conversion would spoil: an escape sequence, the single byte 0xE9 and a closing
// form feed. The tests expect these bytes at the printer unchanged.
const std::string kReceipt = "\r\n\r\n   INVOICE / RECEIPT\r\n   \x1b@Caf\xe9 1.50\r\n\x0c";

TEST(Reprint, AReceiptFileGoesToTheReceiptPrinterWithoutItsEndOfFileByte)
{
    TempFolder folder;
    writeFile(folder / "old/receipt 2017September 25_1405.txt", kReceipt + "\x1a");
    const Outcome o = reprint("'old/receipt 2017September 25_1405.txt'", folder.path());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "sent old/receipt 2017September 25_1405.txt to lpt2\n");
    // The job's name is the time 2017-09-25 14:05:00 and a number, so the expected name depends on
    // the tool running with that fixed time. The added 0x1A must be gone while the form feed
    // before it stays.
    EXPECT_EQ(readFile(folder / "printer/LPT2/20170925-140500-1.prn"), kReceipt);
}

TEST(Reprint, LastTakesTheNewestReceiptOfThatWorkingFolderAndItsPrinterSetting)
{
    TempFolder shop, elsewhere;
    const auto receipts = shop / "drive_c/QOR_APPS/Receipts";
    // Choosing by name would pick the September 26 file, which sorts last; the file times set
    // below make this one the newest, so the test tells the two rules apart.
    writeFile(receipts / "receipt 2017September 25_1405-2.txt", "newest\x1a");
    writeFile(receipts / "receipt 2017September 26_0900.txt", "older by its time, though later by name\x1a");
    writeFile(receipts / "receipt 2017August 31_1700.txt", "oldest\x1a");
    const auto hoursAgo = [](int hours) {
        return std::filesystem::file_time_type::clock::now() - std::chrono::hours(hours);
    };
    // Set after all three are written, since files written within moments of each other would have
    // nearly equal times in the wrong order.
    std::filesystem::last_write_time(receipts / "receipt 2017September 25_1405-2.txt", hoursAgo(1));
    std::filesystem::last_write_time(receipts / "receipt 2017September 26_0900.txt", hoursAgo(2));
    std::filesystem::last_write_time(receipts / "receipt 2017August 31_1700.txt", hoursAgo(3));
    // The command runs in the shop's folder, wherever qortool was started.
    const Outcome o = reprint("--last '" + shop.path().string() + "'", elsewhere.path(), "QOR_LPT2='|cat > job.out'");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // job.out is a relative path inside the printer command, so the place where it appears shows
    // which folder the command ran in.
    EXPECT_EQ(readFile(shop / "job.out"), "newest");
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "job.out"));
}

TEST(Reprint, APrinterThatFailsIsThePrintersErrorWithItsCause)
{
    TempFolder folder;
    writeFile(folder / "r.txt", kReceipt);
    // The outer single quotes hand the whole value to qortool, so its semicolons and redirections
    // are not taken by the shell that starts the tool. cat reads the job to its end before the
    // command fails, which makes the exit status the cause reported and not a broken pipe.
    const Outcome o = reprint("r.txt", folder.path(), "QOR_LPT2='|cat >/dev/null; echo lp: no such queue >&2; exit 4'");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "Error TERM/2014  Create error: lpt2\n"
              "Printer command: cat >/dev/null; echo lp: no such queue >&2; exit 4\n"
              "It exited with status 4.\n"
              "Its last error lines:\n"
              "  lp: no such queue\n");
}

TEST(Reprint, WhatCannotBeReprintedIsToldWithExitCodes)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "empty/drive_c/QOR_APPS/Receipts");
    // What is no receipt file: a FIFO (read, it would wait for a writer for
    // ever), a device that never ends, a file far larger than any receipt.
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "a-folder");
    {
        // The block closes the stream before the tool looks at the file. 3 << 20 is 3,145,728
        // bytes, the size named in the expected error.
        std::ofstream big(folder / "big.txt", std::ios::binary);
        big << std::string(3 << 20, 'x');
    }
    struct Case {
        const char* arguments;
        int exitCode;
        // A std::string, unlike the other texts, because the last case puts the temporary folder's
        // path into its message.
        std::string err;
    } cases[] = {
        {"", 2, "usage: qortool reprint RECEIPT_FILE\n       qortool reprint --last FOLDER\n"},
        {"a.txt b.txt", 2, "usage: qortool reprint RECEIPT_FILE\n       qortool reprint --last FOLDER\n"},
        {"--last", 2, "usage: qortool reprint RECEIPT_FILE\n       qortool reprint --last FOLDER\n"},
        {"--first x", 2, "usage: qortool reprint RECEIPT_FILE\n       qortool reprint --last FOLDER\n"},
        {"missing.txt", 1, "missing.txt: cannot be read: no such file or folder\n"},
        {"fifo", 1, "fifo: not a receipt file (a folder, a FIFO or a device)\n"},
        {"/dev/zero", 1, "/dev/zero: not a receipt file (a folder, a FIFO or a device)\n"},
        {"a-folder", 1, "a-folder: not a receipt file (a folder, a FIFO or a device)\n"},
        {"big.txt", 1, "big.txt: too large for a receipt (3145728 bytes)\n"},
        {"--last nowhere", 1, "nowhere: not a folder\n"},
        {"--last empty", 1, (folder / "empty/drive_c/QOR_APPS/Receipts").string() + ": no receipt in this folder\n"},
    };
    for (const Case& c : cases) {
        // Exit code 2 stands for a wrong command line and comes with the usage text; 1 stands for
        // a well-formed request that could not be carried out.
        const Outcome o = reprint(c.arguments, folder.path());
        EXPECT_EQ(o.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(o.err, c.err) << c.arguments;
        EXPECT_EQ(o.out, "") << c.arguments;
    }
    // Checked once after the loop: a job sent by any of the cases would have created this folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "printer"));
}

}  // namespace
