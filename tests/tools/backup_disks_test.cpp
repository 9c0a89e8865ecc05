// qortool backup, verify and restore on the disks a shop really uses: an
// NTFS stick (ntfs-3g, which refuses the rename flags), a small disk that
// is full, a temporary folder that must stay clean, and archives that
// expand far beyond what they declare. Every disk here is a real file
// system mounted for the test (root only; skipped otherwise).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace qor::tools::testing {
namespace {

using qor::testing::filesIn;
using qor::testing::readFile;
using qor::testing::snapshot;
using qor::testing::TempFolder;
using qor::testing::writeFile;
using Outcome = qor::testing::CommandOutcome;
namespace fs = std::filesystem;

const std::string kQortool = std::string(QOR_BINARY_DIR) + "/tools/qortool";
const std::string kMakeArchive = std::string(QOR_SOURCE_DIR) + "/tests/tools/make_archive.py";

Outcome run(const std::string& command, const fs::path& scratch)
{
    const fs::path errFile = scratch / "stderr.txt";
    return qor::testing::runCommand(command + " 2>" + errFile.string(), errFile);
}

Outcome qortool(const std::string& arguments, const fs::path& scratch, const std::string& environment = "")
{
    return run(environment + kQortool + " " + arguments, scratch);
}

std::uint64_t usedBytes(const fs::path& mount)
{
    struct statvfs st {};
    ::statvfs(mount.c_str(), &st);
    return (st.f_blocks - st.f_bfree) * st.f_frsize;
}

// A file system mounted for one test and unmounted after it: tmpfs of a
// given size, or an NTFS image through ntfs-3g.
class Disk {
public:
    static std::unique_ptr<Disk> tmpfs(const fs::path& at, const std::string& size)
    {
        fs::create_directories(at);
        if (::mount("qor-test", at.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0755").c_str()) != 0)
            return nullptr;
        return std::unique_ptr<Disk>(new Disk(at));
    }
    static std::unique_ptr<Disk> ntfs(const fs::path& at, const fs::path& image, int megabytes)
    {
        fs::create_directories(at);
        const std::string commands = "truncate -s " + std::to_string(megabytes) + "M " + image.string() +
                                     " && mkntfs -F -Q -q " + image.string() + " >/dev/null 2>&1 && ntfs-3g " +
                                     image.string() + " " + at.string();
        if (std::system(commands.c_str()) != 0)
            return nullptr;
        return std::unique_ptr<Disk>(new Disk(at));
    }
    ~Disk() { std::system(("umount " + at_.string() + " 2>/dev/null").c_str()); }
    const fs::path& path() const { return at_; }

private:
    explicit Disk(fs::path at) : at_(std::move(at)) {}
    fs::path at_;
};

class BackupDisks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a test disk needs root";
        ASSERT_EQ(qortool("init " + shop.string() + " --sample", scratch.path()).exitCode, 0);
        writeFile(shop / "drive_c/QOR_APPS/Receipts/R0001.txt", "Receipt 1\r\nTotal 12.50\r\n");
    }
    // An NTFS stick; the test is skipped where FUSE or ntfs-3g is missing.
    std::unique_ptr<Disk> ntfsStick(int megabytes = 32)
    {
        auto disk = Disk::ntfs(scratch / "stick", scratch / "stick.img", megabytes);
        if (!disk)
            ADD_FAILURE() << "no NTFS stick: ntfs-3g (scripts/deps.sh) and /dev/fuse are needed";
        return disk;
    }
    std::unique_ptr<Disk> smallDisk(const std::string& name, const std::string& size)
    {
        auto disk = Disk::tmpfs(scratch / name, size);
        if (!disk)
            ADD_FAILURE() << "tmpfs could not be mounted at " << (scratch / name).string();
        return disk;
    }

    TempFolder scratch;
    const fs::path shop = scratch / "shop";
};

// Three nights onto an NTFS stick with --keep 2 (ntfs-3g gives EINVAL for
// renameat2's flags), then a restore from the stick onto it: the stick
// ends with the two newest backups, and what else it holds is untouched.
TEST_F(BackupDisks, NightlyBackupsAndARestoreWorkOnAnNtfsStick)
{
    const auto stick = ntfsStick();
    ASSERT_TRUE(stick);
    const fs::path usb = stick->path();
    writeFile(usb / "notes.txt", "the owner's own file");
    writeFile(usb / "office-20170101-000000.tar.zst", "another folder's backup");
    writeFile(usb / "shop-old.tar.zst", "no backup name of ours");
    const char* nights[] = {"2017-09-25 23:00:00", "2017-09-26 23:00:00", "2017-09-27 23:00:00"};
    for (const char* night : nights) {
        const Outcome o = qortool("backup " + shop.string() + " " + usb.string() + "/ --keep 2", scratch.path(),
                                  "QOR_CLOCK='" + std::string(night) + "' ");
        ASSERT_EQ(o.exitCode, 0) << night << ": " << o.err;
    }
    EXPECT_EQ(filesIn(usb), (std::set<std::string>{"notes.txt", "office-20170101-000000.tar.zst", "shop-old.tar.zst",
                                                   "shop-20170926-230000.tar.zst", "shop-20170927-230000.tar.zst"}));
    EXPECT_EQ(readFile(usb / "notes.txt"), "the owner's own file");
    const fs::path newest = usb / "shop-20170927-230000.tar.zst";
    const Outcome verified = qortool("verify " + newest.string(), scratch.path());
    EXPECT_EQ(verified.exitCode, 0) << verified.err;

    // Restored onto the stick: a new folder, then in place of it.
    const auto before = snapshot(shop);
    const fs::path copy = usb / "shop";
    const Outcome made = qortool("restore " + newest.string() + " " + copy.string(), scratch.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(snapshot(copy), before);
    writeFile(copy / "today.txt", "made after the backup");
    const Outcome replaced = qortool("restore " + newest.string() + " " + copy.string() + " --replace", scratch.path(),
                                     "QOR_CLOCK='2017-09-28 09:00:00' ");
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(snapshot(copy), before);
    const fs::path kept = usb / "shop.before-restore-20170928-090000";
    EXPECT_NE(replaced.out.find("kept as " + kept.string()), std::string::npos) << replaced.out;
    EXPECT_EQ(readFile(kept / "today.txt"), "made after the backup");
}

// The archive declares more than the target's disk has free: refused
// before a byte is written there; the shop's folder left as it was.
TEST_F(BackupDisks, RestoreRefusesWhatTheDiskCannotHoldBeforeWriting)
{
    const auto disk = smallDisk("small", "8m");
    ASSERT_TRUE(disk);
    // 64 MiB of zeros: a sparse file here, a few kilobytes archived.
    {
        std::ofstream big(shop / "big.bin");
    }
    fs::resize_file(shop / "big.bin", 64 << 20);
    const fs::path archive = scratch / "shop.tar.zst";
    ASSERT_EQ(qortool("backup " + shop.string() + " " + archive.string(), scratch.path()).exitCode, 0);
    const std::uint64_t used = usedBytes(disk->path());
    const Outcome o = qortool("restore " + archive.string() + " " + (disk->path() / "shop").string(), scratch.path());
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find(disk->path().string() + ": not enough free space: the backup holds 65 MB, the disk has"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(filesIn(disk->path()), std::set<std::string>{});
    EXPECT_EQ(usedBytes(disk->path()), used);
}

// Archives that expand far beyond their size (1 GiB of zeros in 34 KB):
// verify writes nothing (TMPDIR, a small disk here, stays empty, even when
// verify is killed), restore refuses before writing (an honest manifest
// over the free space; a lying one, whose member is far larger than it
// declares, fails the reading that writes nothing). The disks never fill.
TEST_F(BackupDisks, AZstdBombNeverFillsADiskAndVerifyLeavesNothingInTmpdir)
{
    const auto tmp = smallDisk("tmp", "8m");
    const auto target = smallDisk("target", "8m");
    ASSERT_TRUE(tmp && target);
    const std::string gib = std::to_string(1 << 30);
    const fs::path honest = scratch / "honest.tar.zst";
    const fs::path lying = scratch / "lying.tar.zst";
    ASSERT_EQ(run("python3 " + kMakeArchive + " " + honest.string() + " notes.txt=text:x bomb.bin=zeros:" + gib,
                  scratch.path())
                  .exitCode,
              0);
    ASSERT_EQ(run("python3 " + kMakeArchive + " " + lying.string() + " --declare bomb.bin=100 bomb.bin=zeros:" + gib,
                  scratch.path())
                  .exitCode,
              0);
    ASSERT_LT(fs::file_size(honest), 200'000u);
    const std::string env = "TMPDIR=" + tmp->path().string() + " ";
    const std::string lie = "bomb.bin: " + gib + " bytes, the manifest says 100";
    struct Case {
        fs::path archive;
        int verifyExit;
        std::string verifyLine;
        std::string restoreLine;
    } cases[] = {
        {honest, 0, ": sound, 2 files, 0 tables", "not enough free space"},
        {lying, 1, lie, lie},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.filename().string());
        const Outcome verified = qortool("verify " + c.archive.string(), scratch.path(), env);
        EXPECT_EQ(verified.exitCode, c.verifyExit);
        EXPECT_NE((verified.out + verified.err).find(c.verifyLine), std::string::npos) << verified.out << verified.err;
        const Outcome restored =
            qortool("restore " + c.archive.string() + " " + (target->path() / "shop").string(), scratch.path(), env);
        EXPECT_EQ(restored.exitCode, 1);
        EXPECT_NE(restored.err.find(c.restoreLine), std::string::npos) << restored.err;
        EXPECT_EQ(restored.err.find("the disk is full"), std::string::npos) << restored.err;
        EXPECT_EQ(filesIn(target->path()), std::set<std::string>{});
        EXPECT_EQ(filesIn(tmp->path()), std::set<std::string>{});
    }
    // Killed halfway through its reading: still nothing left anywhere.
    for (const int afterMs : {50, 300, 1000}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TMPDIR", tmp->path().c_str(), 1);
            ::execl(kQortool.c_str(), "qortool", "verify", honest.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(afterMs) * 1000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(filesIn(tmp->path()), std::set<std::string>{}) << "killed after " << afterMs << " ms";
    }
    EXPECT_EQ(usedBytes(tmp->path()), 0u);
}

// A disk that is full, a stick that is not mounted, a folder the user may
// not write: each said in words with its path, exit 1, nothing left.
TEST_F(BackupDisks, WhatTheDiskRefusesIsSaidInWordsWithThePath)
{
    const auto full = smallDisk("full", "1m");
    ASSERT_TRUE(full);
    // Filled to the last block.
    run("dd if=/dev/zero of=" + (full->path() / "filler").string() + " bs=4096 2>/dev/null", scratch.path());
    const std::string clock = "QOR_CLOCK='2017-09-25 23:00:00' ";
    const Outcome onFull = qortool("backup " + shop.string() + " " + full->path().string(), scratch.path(), clock);
    EXPECT_EQ(onFull.exitCode, 1);
    EXPECT_EQ(onFull.err, "qortool backup: " + (full->path() / "shop-20170925-230000.tar.zst").string() +
                              ": cannot be written: the disk is full\n");
    EXPECT_EQ(filesIn(full->path()), std::set<std::string>{"filler"});

    const Outcome unmounted = qortool("backup " + shop.string() + " /media/qor-no-such-stick/", scratch.path());
    EXPECT_EQ(unmounted.exitCode, 1);
    EXPECT_EQ(unmounted.err,
              "/media/qor-no-such-stick: no such folder (is the disk or stick mounted?); an archive's "
              "own name ends in .tar.zst\n");

    // Another user's folder: nobody backs up into a folder of root's.
    fs::create_directory(scratch / "roots");
    fs::permissions(scratch.path(), fs::perms(0755));
    fs::copy_file(kQortool, scratch / "qortool");
    run("chown -R 65534:65534 " + shop.string(), scratch.path());
    const Outcome denied =
        run("setpriv --reuid=65534 --regid=65534 --clear-groups env " + clock + (scratch / "qortool").string() +
                " backup " + shop.string() + " " + (scratch / "roots").string(),
            scratch.path());
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_NE(denied.err.find((scratch / "roots/shop-20170925-230000.tar.zst.partial-").string()), std::string::npos)
        << denied.err;
    EXPECT_NE(denied.err.find(": cannot be made: permission denied\n"), std::string::npos) << denied.err;
    EXPECT_EQ(filesIn(scratch / "roots"), std::set<std::string>{});
}

}  // namespace
}  // namespace qor::tools::testing
