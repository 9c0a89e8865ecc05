// A write that fails: the action under way is recorded whole (the next
// start finishes it) or dropped whole, never committed in pieces by a later
// close; and the error says which. The kernel's own failure is used: a
// file-size limit (RLIMIT_FSIZE) makes every write past it fail (EFBIG), so
// no fault is simulated inside the store.
#include <signal.h>
#include <sys/resource.h>

#include "store/errors.h"
#include "store/journal.h"
#include "store/write_failure.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

constexpr int kNameWidth = 200;

// Writes past `bytes` fail (EFBIG) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    sighandler_t previousSignal_;
};

class FailedCommit : public StoreTest {
protected:
    void SetUp() override
    {
        for (const char* t : {"a.dbf", "b.dbf"})
            makeTable(t, {C("NAME", kNameWidth)});
    }
    // Appends `count` records named `name` to the table in area `area`.
    void append(WorkAreas& w, int area, int count, const std::string& name)
    {
        w.DBSELECTAREA(area);
        for (int i = 0; i < count; ++i) {
            w.DBAPPEND();
            w.assignOfCurrent("NAME", name);
        }
    }
    void open(WorkAreas& w)
    {
        w.DBSELECTAREA(1);
        ASSERT_TRUE(w.DBUSEAREA("a"));
        w.DBSELECTAREA(2);
        ASSERT_TRUE(w.DBUSEAREA("b"));
    }
    // The tables' record counts after the next start has finished any
    // journal.
    std::pair<std::int64_t, std::int64_t> countsAfterRestart()
    {
        finishPendingJournal(folder.path());
        WorkAreas w(folder.path());
        open(w);
        w.DBSELECTAREA(1);
        const std::int64_t a = w.LASTREC();
        w.DBSELECTAREA(2);
        return {a, w.LASTREC()};
    }
    static std::string causeOf(const RuntimeError& e)
    {
        std::string text;
        for (const std::string& line : e.causeLines())
            text += line + "\n";
        return text;
    }
};

// An action over two tables whose journal record cannot be written whole:
// closing the tables afterwards (the fatal-error path, the shut-down) must
// not commit either table's share as an action of its own.
TEST_F(FailedCommit, ARecordThatCannotBeWrittenLeavesBothTablesAsTheyWere)
{
    std::uint64_t firstRecordEnd = 0;
    {
        WorkAreas w(folder.path());
        open(w);
        append(w, 1, 1, "before");
        w.commitAll();  // the journal made, one small record in it
        const std::string journal = readFile(folder / kJournalFileName);
        for (int i = 0; i < 8; ++i)
            firstRecordEnd |= static_cast<std::uint64_t>(static_cast<unsigned char>(journal[8 + i])) << (8 * i);
        append(w, 1, 100, "share of a");
        append(w, 2, 100, "share of b");
        // Room for either table's share alone, not for both in one record.
        std::string caught;
        {
            FileSizeLimit limit(firstRecordEnd + 150 * (kNameWidth + 1));
            try {
                w.commitAll();
            } catch (const RuntimeError& e) {
                caught = e.message() + "\n" + causeOf(e);
            }
            try {
                w.closeAll();
            } catch (const RuntimeError&) {
                // Refused: the failed action's pieces are not committed.
            }
        }
        EXPECT_NE(caught.find("Write error: qor.journal"), std::string::npos) << caught;
        EXPECT_NE(caught.find("Nothing of this action was recorded"), std::string::npos) << caught;
        ASSERT_EQ(w.failedCommit(), store::FailedCommit::NotRecorded);
    }
    EXPECT_EQ(countsAfterRestart(), std::make_pair(std::int64_t{1}, std::int64_t{0}));
}

// The record is synced, then a table write fails: the action is recorded,
// the journal stays through every close, and the next start finishes it.
TEST_F(FailedCommit, ATableWriteFailingAfterTheRecordIsFinishedAtTheNextStart)
{
    std::string caught;
    {
        WorkAreas w(folder.path());
        open(w);
        // Table a past the journal's size, so a limit between the two lets
        // the record through and fails the table's append.
        append(w, 1, 6000, "bulk");
        w.commitAll();
        w.closeAll();
    }
    const std::uint64_t tableSize = std::filesystem::file_size(folder / "a.dbf");
    ASSERT_GT(tableSize, ActionJournal::kJournalBytes);
    {
        WorkAreas w(folder.path());
        open(w);
        append(w, 2, 1, "share of b");
        append(w, 1, 1, "share of a");
        {
            FileSizeLimit limit(tableSize);
            try {
                w.commitAll();
            } catch (const RuntimeError& e) {
                caught = e.message() + "\n" + causeOf(e);
            }
            ASSERT_EQ(w.failedCommit(), store::FailedCommit::Recorded) << caught;
            w.dropAction();
            w.closeAll();  // the journal stays: nothing checkpointed, nothing removed
        }
        EXPECT_TRUE(std::filesystem::exists(folder / kJournalFileName));
    }
    EXPECT_NE(caught.find("Write error: a.dbf"), std::string::npos) << caught;
    EXPECT_NE(caught.find("This action is recorded"), std::string::npos) << caught;
    EXPECT_EQ(journalState(folder.path()), JournalState::Pending);
    EXPECT_EQ(countsAfterRestart(), std::make_pair(std::int64_t{6001}, std::int64_t{1}));
}

// Any fatal error mid-action (not only a failed write): dropping the action
// writes nothing of it, and the close that follows commits nothing.
TEST_F(FailedCommit, ADroppedActionLeavesNoTrace)
{
    {
        WorkAreas w(folder.path());
        open(w);
        append(w, 1, 2, "kept");
        w.commitAll();
        append(w, 1, 1, "dropped");
        append(w, 2, 1, "dropped");
        w.DBSELECTAREA(1);
        w.DBGOTOP();
        w.assignOfCurrent("NAME", std::string("changed, dropped"));
        w.dropAction();
        w.closeAll();
    }
    EXPECT_FALSE(std::filesystem::exists(folder / kJournalFileName));
    EXPECT_EQ(countsAfterRestart(), std::make_pair(std::int64_t{2}, std::int64_t{0}));
    WorkAreas w(folder.path());
    ASSERT_TRUE(w.DBUSEAREA("a"));
    EXPECT_EQ(w.fieldOfCurrent("NAME").text().substr(0, 5), "kept ");
}

// The words under the error line: the file, the cause, the outcome.
TEST(WriteFailureLines, SayTheFileTheCauseAndWhatBecameOfTheAction)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    struct Case {
        int osError;
        WriteOutcome outcome;
        std::string cause;
        std::string fate;
    };
    const Case cases[] = {
        {ENOSPC, WriteOutcome::NotRecorded, "The disk is full: ", "Nothing of this action was recorded"},
        {EIO, WriteOutcome::Recorded, "input/output error", "This action is recorded"},
        {EROFS, WriteOutcome::ShutDown, "read-only", "Every action is recorded"},
        {EACCES, WriteOutcome::Unknown, "Permission denied", "It could not be made sure"},
        {EFBIG, WriteOutcome::NotRecorded, "File too large", "Nothing of this action was recorded"},
    };
    for (const Case& c : cases) {
        const RuntimeError e = writeError("savecart.dbf", c.osError);
        ASSERT_TRUE(isWriteFailure(e));
        const std::vector<std::string> lines = writeFailureLines(folder, e, c.outcome);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "File: " + (folder / "savecart.dbf").string());
        EXPECT_NE(lines[1].find(c.cause), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find(c.fate), std::string::npos) << lines[2];
    }
    // A full disk names the folder and the space left on it.
    const std::string full = writeFailureLines(folder, writeError("x.dbf", ENOSPC), WriteOutcome::Recorded)[1];
    EXPECT_NE(full.find(" free in " + folder.string() + "."), std::string::npos) << full;
    EXPECT_NE(writeFailureLines(folder, writeError("x.dbf", ENOSPC), WriteOutcome::Recorded)[2].find("free some space"),
              std::string::npos);
    EXPECT_FALSE(isWriteFailure(dataWidthError("PRICE")));
    EXPECT_FALSE(isWriteFailure(readError("x.dbf", EIO)));
}

}  // namespace
}  // namespace qor::store::testing
