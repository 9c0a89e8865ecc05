// qortool backup, verify and restore, as a shop's technician meets them:
// a real working folder made by `qortool init --sample`, the real qortool,
// the files compared byte by byte afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "store/journal.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace qor::tools::testing {
namespace {

using qor::testing::readFile;
using qor::testing::snapshot;
using qor::testing::TempFolder;
using qor::testing::writeFile;
namespace fs = std::filesystem;

const std::string kQortool = std::string(QOR_BINARY_DIR) + "/tools/qortool";

using Outcome = qor::testing::CommandOutcome;

// Runs `qortool ARGUMENTS` (after `environment`, e.g. "QOR_CLOCK=... ").
Outcome qortool(const std::string& arguments, const fs::path& scratch, const std::string& environment = "")
{
    const fs::path errFile = scratch / "stderr.txt";
    return qor::testing::runCommand(environment + kQortool + " " + arguments + " 2>" + errFile.string(), errFile);
}

// The first product's COST field holds what no number is.
void damageProducts(const fs::path& folder)
{
    std::string bytes = readFile(folder / "products.dbf");
    const std::size_t headerLength =
        static_cast<unsigned char>(bytes[8]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[9])) << 8;
    bytes.replace(headerLength + 1 + 10 + 30, 10, "12x45abc  ");  // deletion mark, PRODREF C10, ITEM C30
    writeFile(folder / "products.dbf", bytes);
}

// A folder's leftovers of a restore: .NAME.restore-* beside it.
std::vector<std::string> leftovers(const fs::path& target)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
        if (entry.path().filename().string().rfind("." + target.filename().string() + ".restore-", 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

// Whether process `pid` holds an flock on `path` (its line in /proc/locks:
// "N: FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE 0 EOF").
bool holdsFlock(pid_t pid, const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string owner = " " + std::to_string(pid) + " ";
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    while (std::getline(locks, line))
        if (line.find("FLOCK") != std::string::npos && line.find(owner) != std::string::npos &&
            line.find(inode) != std::string::npos)
            return true;
    return false;
}

// The names whose bytes differ between two snapshots (for short failure lines).
std::set<std::string> differing(const std::map<std::string, std::string>& a,
                                const std::map<std::string, std::string>& b)
{
    std::set<std::string> names;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names.insert(name);
    for (const auto& [name, bytes] : b)
        if (!a.count(name))
            names.insert(name);
    return names;
}

class Backup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qortool("init " + shop.string() + " --sample", scratch.path()).exitCode, 0);
        const fs::path receipts = shop / "drive_c/QOR_APPS/Receipts";
        writeFile(receipts / "R0001.txt", "Receipt 1\r\nTotal 12.50\r\n");
        writeFile(shop / "error.log", "an old entry\n");
    }

    TempFolder scratch;
    const fs::path shop = scratch / "shop";
    const fs::path archive = scratch / "shop.tar.zst";
};

TEST_F(Backup, BackupThenRestoreGivesTheFolderByteForByte)
{
    const auto before = snapshot(shop);
    const Outcome backedUp = qortool("backup " + shop.string() + " " + archive.string(), scratch.path());
    ASSERT_EQ(backedUp.exitCode, 0) << backedUp.err;
    EXPECT_NE(backedUp.out.find("to " + archive.string()), std::string::npos) << backedUp.out;
    EXPECT_EQ(differing(snapshot(shop), before), std::set<std::string>{});  // a backup only reads

    const Outcome verified = qortool("verify " + archive.string(), scratch.path());
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_NE(verified.out.find(": sound, "), std::string::npos) << verified.out;

    // Into a new folder, and over a changed one (--replace).
    const fs::path copy = scratch / "copy";
    const Outcome restored = qortool("restore " + archive.string() + " " + copy.string(), scratch.path());
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ(differing(snapshot(copy), before), std::set<std::string>{});
    writeFile(shop / "customers.dbf", "changed");
    writeFile(shop / "new.txt", "made after the backup");
    const Outcome replaced =
        qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path());
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(differing(snapshot(shop), before), std::set<std::string>{});
    EXPECT_TRUE(leftovers(shop).empty());
}

TEST_F(Backup, TheDefaultArchiveIsNamedAfterTheFolderAndTheMinuteBesideIt)
{
    const Outcome o = qortool("backup " + shop.string() + "/", scratch.path(), "QOR_CLOCK='2017-09-25 14:05:00' ");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(fs::is_regular_file(scratch / "shop-20170925-1405.tar.zst"));
    // Never over an existing archive.
    const Outcome again = qortool("backup " + shop.string(), scratch.path(), "QOR_CLOCK='2017-09-25 14:05:00' ");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("exists"), std::string::npos) << again.err;
}

// The program holds the folder lock for its whole run: neither a backup nor
// a restore over the folder may start meanwhile; nothing is written. The
// program here is qor itself, kept running by a script that waits.
TEST_F(Backup, BackupAndRestoreAreRefusedWhileTheProgramHasTheFolderOpen)
{
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    // The screenshot tells that start-up is over (its writes in the folder done).
    const fs::path ready = scratch / "ready.png";
    writeFile(scratch / "hold.qor", "screenshot Win_1 " + ready.string() + "\nwait 120000\n");
    const std::string qor = std::string(QOR_BINARY_DIR) + "/app/qor";
    const pid_t program = ::fork();
    if (program == 0) {
        ::execl(qor.c_str(), "qor", "--script", (scratch / "hold.qor").c_str(), shop.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(program, 0);
    // Until the program holds the folder, seen in /proc/locks (trying the
    // lock here could make the program find it taken), and is idle; bounded.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(fs::exists(ready) && holdsFlock(program, shop)) && std::chrono::steady_clock::now() < giveUp)
        ::usleep(20000);
    ASSERT_TRUE(holdsFlock(program, shop));
    ASSERT_TRUE(fs::exists(ready));
    // Nothing written: the folder as it was, nothing new beside it.
    const auto before = snapshot(shop);
    const auto besideBefore = qor::testing::filesIn(scratch.path());
    const Outcome backedUp =
        qortool("backup " + shop.string() + " " + (scratch / "b.tar.zst").string(), scratch.path());
    const Outcome restored =
        qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path());
    const auto after = snapshot(shop);
    const auto besideAfter = qor::testing::filesIn(scratch.path());
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    EXPECT_EQ(backedUp.exitCode, 3);
    // The nightly backup of a program left open is told what to do.
    EXPECT_EQ(backedUp.err, shop.string() +
                                ": in use (the program has this working folder open); a backup needs it closed: back "
                                "up after \"shut down software\", or let the program back up at closing time\n");
    EXPECT_EQ(restored.exitCode, 3);
    EXPECT_EQ(differing(before, after), std::set<std::string>{});
    EXPECT_EQ(besideAfter, besideBefore);
}

TEST_F(Backup, APendingJournalIsReportedAndNotArchived)
{
    // An action a crash cut short: its record empties the customers, which
    // the table does not show yet.
    store::JournalContents halfAction;
    halfAction.folder = store::folderIdentity(shop);
    store::JournalFileChanges emptied;
    emptied.name = "customers.dbf";
    emptied.cutAt = 0;
    emptied.sizeBefore = fs::file_size(shop / "customers.dbf");
    halfAction.files.push_back(emptied);
    writeFile(shop / store::kJournalFileName, store::encodeJournal(halfAction));
    ASSERT_EQ(store::journalState(shop), store::JournalState::Pending);
    const Outcome o = qortool("backup " + shop.string() + " " + archive.string(), scratch.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("qor.journal"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Backup, AJournalTheProgramWouldRefuseStopsTheBackupSayingWhy)
{
    // Another folder's journal: the program will not start on this folder
    // until the owner has dealt with it, so its tables are not archived.
    store::JournalContents foreign;
    foreign.folder = store::folderIdentity(shop) + 1;
    store::JournalFileChanges emptied;
    emptied.name = "customers.dbf";
    emptied.cutAt = 0;
    emptied.sizeBefore = fs::file_size(shop / "customers.dbf");
    foreign.files.push_back(emptied);
    writeFile(shop / store::kJournalFileName, store::encodeJournal(foreign));
    ASSERT_EQ(store::journalState(shop), store::JournalState::Refused);
    const Outcome o = qortool("backup " + shop.string() + " " + archive.string(), scratch.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("qor.journal"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("refuse"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Backup, ADamagedTableStopsTheBackupAndForceArchivesItSayingSo)
{
    damageProducts(shop);
    const Outcome stopped = qortool("backup " + shop.string() + " " + archive.string(), scratch.path());
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_NE(stopped.err.find("products.dbf: record 1 field COST: not a number\n"), std::string::npos) << stopped.err;
    EXPECT_EQ(qor::testing::filesIn(scratch.path()), (std::set<std::string>{"shop", "stderr.txt"}));
    const Outcome forced = qortool("backup " + shop.string() + " " + archive.string() + " --force", scratch.path());
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find("products.dbf: damaged, archived anyway (--force)\n"), std::string::npos) << forced.err;
    // The archive says so; it verifies and restores the table as it was.
    const Outcome verified = qortool("verify " + archive.string(), scratch.path());
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_NE(verified.out.find("products.dbf: damaged, archived so with --force"), std::string::npos) << verified.out;
    ASSERT_EQ(qortool("restore " + archive.string() + " " + (scratch / "copy").string(), scratch.path()).exitCode, 0);
    EXPECT_EQ(readFile(scratch / "copy/products.dbf"), readFile(shop / "products.dbf"));
}

TEST_F(Backup, AnArchiveWithOneFlippedByteOrCutShortFailsVerifyAndRestore)
{
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const std::string good = readFile(archive);
    const auto before = snapshot(shop);
    const fs::path copy = scratch / "copy";
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (std::size_t at : {std::size_t{0}, std::size_t{20}, good.size() / 3, good.size() / 2, good.size() - 40}) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        cases.push_back({"flipped", bytes});
    }
    cases.push_back({"cut in half", good.substr(0, good.size() / 2)});
    cases.push_back({"last byte cut", good.substr(0, good.size() - 1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(archive, c.bytes);
        const Outcome verified = qortool("verify " + archive.string(), scratch.path());
        EXPECT_EQ(verified.exitCode, 1);
        EXPECT_NE(verified.err, "");
        const Outcome replaced =
            qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path());
        EXPECT_EQ(replaced.exitCode, 1);
        EXPECT_NE(replaced.err.find(shop.string() + ": left as it was"), std::string::npos) << replaced.err;
        EXPECT_EQ(differing(snapshot(shop), before), std::set<std::string>{});
        EXPECT_EQ(qortool("restore " + archive.string() + " " + copy.string(), scratch.path()).exitCode, 1);
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_TRUE(leftovers(shop).empty());
        EXPECT_TRUE(leftovers(copy).empty());
    }
}

// An archive made whole again by another tar after one file changed: the
// framing is sound, so only the manifest's SHA-256 can tell.
TEST_F(Backup, AFileThatDiffersFromItsManifestLineFailsVerify)
{
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const fs::path unpacked = scratch / "unpacked";
    fs::create_directory(unpacked);
    const fs::path remade = scratch / "remade.tar.zst";
    const std::string tar = "tar --zstd ";
    ASSERT_EQ(std::system((tar + "-tf " + archive.string() + " > " + (scratch / "order").string() + " && " + tar +
                           "-xf " + archive.string() + " -C " + unpacked.string())
                              .c_str()),
              0);
    std::string bytes = readFile(unpacked / "customers.dbf");
    bytes[bytes.size() / 2] ^= 0x01;
    writeFile(unpacked / "customers.dbf", bytes);
    ASSERT_EQ(std::system((tar + "--no-recursion -cf " + remade.string() + " -C " + unpacked.string() + " -T " +
                           (scratch / "order").string())
                              .c_str()),
              0);
    const Outcome o = qortool("verify " + remade.string(), scratch.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, remade.string() + ": customers.dbf: its bytes differ from the manifest's SHA-256\n");
}

// SIGKILL at random moments of a restore over an existing folder: the
// folder is always wholly the old one or wholly the new one, and the next
// restore clears what the killed one left beside it.
TEST_F(Backup, ARestoreKilledAtAnyMomentLeavesTheOldFolderOrTheNewNeverAMix)
{
    const fs::path other = scratch / "other";
    ASSERT_EQ(qortool("init " + other.string(), scratch.path()).exitCode, 0);
    writeFile(other / "customers.dbf", readFile(shop / "products.dbf"));  // differs from shop's in every table
    ASSERT_EQ(qortool("backup " + other.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const fs::path oldArchive = scratch / "old.tar.zst";
    ASSERT_EQ(qortool("backup " + shop.string() + " " + oldArchive.string(), scratch.path()).exitCode, 0);
    const auto oldFiles = snapshot(shop);
    const auto newFiles = snapshot(other);

    // The span of one whole restore sets the range the kills fall in.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path()).exitCode, 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(differing(snapshot(shop), newFiles), std::set<std::string>{});

    std::mt19937 random(20171);
    std::uniform_int_distribution<long> delay(0, span.count());
    int sawOld = 0, sawNew = 0;
    for (int run = 0; run < 30; ++run) {
        if (snapshot(shop) != oldFiles) {
            ASSERT_EQ(
                qortool("restore " + oldArchive.string() + " " + shop.string() + " --replace", scratch.path()).exitCode,
                0);
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(kQortool.c_str(), "qortool", "restore", archive.c_str(), shop.c_str(), "--replace",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto now = snapshot(shop);
        if (now == oldFiles)
            ++sawOld;
        else if (now == newFiles)
            ++sawNew;
        else
            FAIL() << "run " << run << ": the folder is neither the old one nor the new one";
    }
    std::printf("killed restores: %d left the old folder, %d the new one\n", sawOld, sawNew);
    const std::vector<std::string> left = leftovers(shop);
    const Outcome last = qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path());
    ASSERT_EQ(last.exitCode, 0) << last.err;
    for (const std::string& name : left)
        EXPECT_NE(last.out.find(name + ", left by a restore that was cut off"), std::string::npos) << last.out;
    EXPECT_EQ(differing(snapshot(shop), newFiles), std::set<std::string>{});
    EXPECT_TRUE(leftovers(shop).empty());
}

// The nightly command: each night a new archive in the backup folder,
// named after the working folder and the moment (two in one second apart),
// and --keep N leaves the N newest of THIS folder's archives, nothing else
// touched. The form with an archive's name keeps working, never over an
// existing file.
TEST_F(Backup, BackingUpIntoAFolderGivesEachRunItsOwnArchiveAndKeepPrunesOnlyThisFolders)
{
    const fs::path usb = scratch / "usb";
    fs::create_directory(usb);
    const std::set<std::string> others = {"notes.txt", "shop-2-20170920-230000.tar.zst",
                                          "office-20170920-230000.tar.zst", "shop-20170920-2300.tar.zst",
                                          "shop-20170920-230000.tar.zst.partial-99"};
    for (const std::string& name : others)
        writeFile(usb / name, "not to be touched");
    fs::create_directory(usb / "shop-20170101-000000.tar.zst");  // a folder, whatever its name
    writeFile(usb / "shop-20170920-230000.tar.zst", "an older backup of shop");
    const std::string clock = "QOR_CLOCK='2017-09-25 23:00:00' ";
    for (int run = 0; run < 2; ++run) {
        const Outcome o = qortool("backup " + shop.string() + " " + usb.string(), scratch.path(), clock);
        ASSERT_EQ(o.exitCode, 0) << o.err;
    }
    EXPECT_TRUE(fs::is_regular_file(usb / "shop-20170925-230000.tar.zst"));
    EXPECT_TRUE(fs::is_regular_file(usb / "shop-20170925-230000-2.tar.zst"));
    const Outcome kept = qortool("backup " + shop.string() + " " + usb.string() + "/ --keep 2", scratch.path(), clock);
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    std::set<std::string> expected = others;
    expected.insert(
        {"shop-20170101-000000.tar.zst", "shop-20170925-230000-2.tar.zst", "shop-20170925-230000-3.tar.zst"});
    EXPECT_EQ(qor::testing::filesIn(usb), expected);
    for (const std::string& name : others)
        EXPECT_EQ(readFile(usb / name), "not to be touched") << name;
    EXPECT_NE(kept.out.find("removed the older backup " + (usb / "shop-20170920-230000.tar.zst").string()),
              std::string::npos)
        << kept.out;
    EXPECT_EQ(qortool("verify " + (usb / "shop-20170925-230000-3.tar.zst").string(), scratch.path()).exitCode, 0);

    // An archive's name: made, and refused the second time.
    const fs::path named = usb / "shop.tar.zst";
    EXPECT_EQ(qortool("backup " + shop.string() + " " + named.string(), scratch.path()).exitCode, 0);
    const Outcome again = qortool("backup " + shop.string() + " " + named.string(), scratch.path());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, named.string() + ": exists; give another archive name, or a folder to back up into\n");
    // A backup folder that is missing (the stick not mounted) is said so,
    // with or without a closing slash, and nothing is made in its place.
    for (const char* missing : {"stick", "stick/"}) {
        const Outcome o =
            qortool("backup " + shop.string() + " " + (usb / missing).string() + " --keep 2", scratch.path());
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err,
                  (usb / "stick").string() +
                      ": no such folder (is the disk or stick mounted?); an archive's own name ends in .tar.zst\n");
        EXPECT_FALSE(fs::exists(usb / "stick"));
    }
    // --keep only where it has a folder of archives to prune, and a count.
    for (const std::string& words : {named.string() + " --keep 2", usb.string() + " --keep 0",
                                     usb.string() + " --keep two", usb.string() + " --keep"}) {
        const Outcome o = qortool("backup " + shop.string() + " " + words, scratch.path());
        EXPECT_EQ(o.exitCode, 2) << words << ": " << o.err;
    }
}

// The wrong archive restored in place must not lose the day: the folder it
// replaced stays beside it, named, until the next restore.
TEST_F(Backup, RestoreReplaceKeepsTheFolderItReplacesUntilTheNextRestore)
{
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const auto backedUp = snapshot(shop);
    writeFile(shop / "today.txt", "the day's work");
    const auto today = snapshot(shop);
    const Outcome first = qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path(),
                                  "QOR_CLOCK='2017-09-26 08:00:00' ");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const fs::path kept = scratch / "shop.before-restore-20170926-080000";
    EXPECT_NE(first.out.find("the folder it replaced is kept as " + kept.string() + " until the next restore"),
              std::string::npos)
        << first.out;
    EXPECT_EQ(differing(snapshot(shop), backedUp), std::set<std::string>{});
    EXPECT_EQ(differing(snapshot(kept), today), std::set<std::string>{});

    const Outcome second = qortool("restore " + archive.string() + " " + shop.string() + " --replace", scratch.path(),
                                   "QOR_CLOCK='2017-09-26 09:00:00' ");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_NE(second.out.find("removed " + kept.string()), std::string::npos) << second.out;
    EXPECT_TRUE(fs::is_directory(scratch / "shop.before-restore-20170926-090000"));
}

TEST_F(Backup, ListShowsTheArchivesMomentFilesAndEachTablesRecords)
{
    const Outcome made =
        qortool("backup " + shop.string() + " " + archive.string(), scratch.path(), "QOR_CLOCK='2017-09-25 23:00:00' ");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const Outcome listed = qortool("list " + archive.string(), scratch.path());
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out.rfind(archive.string() + ": backup of 2017-09-25 23:00:00, ", 0), 0u) << listed.out;
    for (const char* line :
         {"  customers.dbf  3154 bytes, 12 records\n", "  company.dbf  667 bytes, 1 record\n",
          "  drive_c/QOR_APPS/Receipts/\n", "  drive_c/QOR_APPS/Receipts/R0001.txt  24 bytes\n", "  servicerec.dbt  "})
        EXPECT_NE(listed.out.find(line), std::string::npos) << line << listed.out;
    writeFile(scratch / "no.tar.zst", "no archive");
    EXPECT_EQ(qortool("list " + (scratch / "no.tar.zst").string(), scratch.path()).exitCode, 1);
}

// Restore gives back files, not privileges: set-user-ID and set-group-ID
// bits are dropped. The clean-up of leftovers beside the target never
// follows a link of a leftover's name to what it points to.
TEST_F(Backup, RestoreDropsSetIdBitsAndItsCleanUpNeverFollowsALink)
{
    fs::permissions(shop / "error.log", fs::perms(06755));
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const fs::path outside = scratch / "outside";
    fs::create_directory(outside);
    writeFile(outside / "keep.txt", "not the restore's");
    fs::permissions(outside, fs::perms(0500));
    fs::create_directory_symlink(outside, scratch / ".copy.restore-linked");
    const fs::path copy = scratch / "copy";
    const Outcome o = qortool("restore " + archive.string() + " " + copy.string(), scratch.path());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(fs::status(copy / "error.log").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0500));
    EXPECT_EQ(readFile(outside / "keep.txt"), "not the restore's");
    fs::permissions(outside, fs::perms(0700));
}

// A shop folder holding a read-only subfolder, all of it the user's (not
// root's, whom modes do not stop): every restore over it, and the clean-up
// of the folder each one replaced, works; verify leaves nothing in TMPDIR.
TEST_F(Backup, AReadOnlySubfolderNeverStopsARestoreOrItsCleanUp)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run qortool as another user";
    writeFile(shop / "drive_c/QOR_APPS/Reports/R1.txt", "a report");
    fs::permissions(shop / "drive_c/QOR_APPS/Reports", fs::perms(0555));
    const fs::path tmp = scratch / "tmp";
    fs::create_directory(tmp);
    fs::copy_file(kQortool, scratch / "qortool");
    ASSERT_EQ(std::system(("chown -R 65534:65534 " + scratch.path().string()).c_str()), 0);
    const std::string asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR=" + tmp.string() + " " +
                               (scratch / "qortool").string() + " ";
    const auto run = [&](const std::string& arguments) {
        const fs::path errFile = scratch / "stderr.txt";
        return qor::testing::runCommand(asUser + arguments + " 2>" + errFile.string(), errFile);
    };
    const Outcome made = run("backup " + shop.string() + " " + archive.string());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const Outcome verified = run("verify " + archive.string());
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_EQ(qor::testing::filesIn(tmp), std::set<std::string>{});
    for (int n = 1; n <= 3; ++n) {
        const Outcome o = run("restore " + archive.string() + " " + shop.string() + " --replace");
        EXPECT_EQ(o.exitCode, 0) << "restore " << n << ": " << o.err;
        EXPECT_EQ(o.err, "") << "restore " << n;
    }
    EXPECT_EQ(readFile(shop / "drive_c/QOR_APPS/Reports/R1.txt"), "a report");
    int safetyCopies = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        safetyCopies += entry.path().filename().string().rfind("shop.before-restore-", 0) == 0;
    EXPECT_EQ(safetyCopies, 1);
    EXPECT_TRUE(leftovers(shop).empty());
    ASSERT_EQ(std::system(("chmod -R u+w " + scratch.path().string()).c_str()), 0);
}

// A journal that is not idle in an archive means it was taken while an
// action was unfinished: verify says so and restore never puts it in place.
// An idle one (zeros) is harmless. A backup never archives the journal: a
// torn one (an action that never committed) is left out.
TEST_F(Backup, AnArchiveTakenWhileAnActionWasUnfinishedIsReportedAndNeverRestored)
{
    const std::string makeArchive = "python3 " + std::string(QOR_SOURCE_DIR) + "/tests/tools/make_archive.py ";
    const fs::path busy = scratch / "busy.tar.zst";
    const fs::path idle = scratch / "idle.tar.zst";
    const std::string table = " customers.dbf=file:" + (shop / "customers.dbf").string();
    ASSERT_EQ(std::system((makeArchive + busy.string() + table + " qor.journal=text:QORJNL01-a-record").c_str()), 0);
    ASSERT_EQ(std::system((makeArchive + idle.string() + table + " qor.journal=zeros:4096").c_str()), 0);
    const Outcome verified = qortool("verify " + busy.string(), scratch.path());
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_NE(verified.err.find(busy.string() + ": qor.journal: the archive was taken while an operator action was "
                                                "unfinished"),
              std::string::npos)
        << verified.err;
    const fs::path copy = scratch / "copy";
    const Outcome restored = qortool("restore " + busy.string() + " " + copy.string(), scratch.path());
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(leftovers(copy).empty());
    EXPECT_EQ(qortool("verify " + idle.string(), scratch.path()).exitCode, 0);
    EXPECT_EQ(qortool("restore " + idle.string() + " " + copy.string(), scratch.path()).exitCode, 0);

    // A torn record of this version (an action that never committed) is
    // harmless: the program's next start drops it, and it is not archived.
    writeFile(shop / store::kJournalFileName, "QORJNL02 torn");
    ASSERT_EQ(store::journalState(shop), store::JournalState::Torn);
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const Outcome listed = qortool("list " + archive.string(), scratch.path());
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out.find("qor.journal"), std::string::npos) << listed.out;
}

TEST_F(Backup, RestoreOverAnExistingFolderNeedsReplace)
{
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const Outcome o = qortool("restore " + archive.string() + " " + shop.string(), scratch.path());
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, shop.string() + ": exists; give --replace to put the backup in its place\n");
}

// A table named as the program names it, without ".dbf".
TEST_F(Backup, DumpAndCheckTakeATableNameWithoutItsExtension)
{
    for (const char* command : {"dump", "check"}) {
        const Outcome bare = qortool(std::string(command) + " " + (shop / "customers").string(), scratch.path());
        const Outcome full = qortool(std::string(command) + " " + (shop / "customers.dbf").string(), scratch.path());
        EXPECT_EQ(bare.exitCode, 0) << command << bare.err;
        EXPECT_EQ(bare.out, full.out) << command;
        EXPECT_NE(bare.out, "") << command;
    }
}

TEST_F(Backup, HelpAndVersionGoToStandardOutput)
{
    const Outcome help = qortool("--help", scratch.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("qortool backup FOLDER [ARCHIVE] [--force]"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("qortool backup FOLDER DIR [--keep N] [--force]"), std::string::npos) << help.out;
    const Outcome version = qortool("--version", scratch.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("qortool ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace qor::tools::testing
