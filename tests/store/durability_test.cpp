// What a crash can leave and what the next opening makes of it; the
// durability point (commitAll); the header's date of last update; the
// read-only opening the inspection tool uses.
#include <sys/stat.h>

#include "store/table_check.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

// customers-like: NAME C10, AMT N8.2 (a record is 19 bytes).
constexpr std::size_t kHeader = 32 + 2 * 32 + 1;
// The leading byte is the deletion mark, then come NAME and AMT: 1 + 10 + 8 = 19. Record n starts
// at kHeader + (n - 1) * kRecord, so with the 97-byte header a third record starts at byte 135.
constexpr std::size_t kRecord = 1 + 10 + 8;

class Durability : public StoreTest {
protected:
    // Leaves t.dbf closed with two records, Adams and Brown, whose AMT was never assigned and lies
    // in the file as blanks. The close at the end writes out the last name and lets go of the
    // file, which many tests then edit byte by byte.
    void SetUp() override
    {
        makeTable("t.dbf", {C("NAME", 10), N("AMT", 8, 2)});
        ASSERT_TRUE(store->DBUSEAREA("t"));
        for (const char* name : {"Adams", "Brown"}) {
            store->DBAPPEND();
            store->assignOfCurrent("NAME", std::string(name));
        }
        store->closeAll();
    }
    // The file as an append killed before its count leaves it: one more
    // record and the end mark after the counted ones.
    void leaveUncountedRecord(std::string_view extra = " Chen          0.00\x1a")
    {
        std::string bytes = readFile(folder / "t.dbf");
        // Resizing to 97 + 38 = 135 bytes drops the end mark and also whatever an earlier call
        // added, so repeated calls do not pile up. The header is not touched: it goes on counting
        // two records.
        bytes.resize(kHeader + 2 * kRecord);
        bytes += extra;
        writeFile(folder / "t.dbf", bytes);
    }
};

TEST_F(Durability, CommitWritesBackThePendingRecordWithoutMovingIt)
{
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBGOTO(2);
    store->assignOfCurrent("NAME", std::string("Brownlee"));
    store->DBAPPEND();
    store->assignOfCurrent("NAME", std::string("Chen"));
    EXPECT_EQ(readFile(folder / "t.dbf").find("Chen"), std::string::npos);  // still in the record buffer
    store->commitAll();
    const std::string bytes = readFile(folder / "t.dbf");  // the store still holds it open
    // NAME is eight letters and two blanks; the other eight blanks are the AMT that was never
    // assigned.
    EXPECT_EQ(bytes.substr(kHeader + kRecord, kRecord), " Brownlee          ");
    // Taken to the end of the file, so this also proves that one end mark follows the new record
    // and nothing comes after it.
    EXPECT_EQ(bytes.substr(kHeader + 2 * kRecord), " Chen              \x1a");
    EXPECT_EQ(store->RECNO(), 3);
    EXPECT_EQ(text("NAME"), "Chen      ");
    // Nothing pending, nothing written: a second commit leaves the file as it is.
    store->commitAll();
    EXPECT_EQ(readFile(folder / "t.dbf"), bytes);
}

TEST_F(Durability, OpeningSetsAsideThenCutsOffWhatAnInterruptedAppendLeft)
{
    struct Case {
        const char* what;
        std::string after;  // the bytes after the two counted records
    } cases[] = {
        {"an uncounted record and its end mark", std::string(" Chen          0.00\x1a")},
        {"part of a record", std::string(" Ch")},
        {"one byte that is not the end mark", std::string("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveUncountedRecord(c.after);
        // Must be read before the opening: the copy set aside is expected to carry the header as
        // it was found, except for its record count.
        const std::string header = readFile(folder / "t.dbf").substr(0, kHeader);
        ASSERT_TRUE(store->DBUSEAREA("t"));
        EXPECT_EQ(store->LASTREC(), 2);
        // The end mark is counted as well, so the three cases give 20, 3 and 1.
        EXPECT_EQ(store->current().table()->bytesPastRecords(), c.after.size());
        store->closeAll();
        const std::string bytes = readFile(folder / "t.dbf");
        // 97 + 38 + 1 = 136 bytes in every case: the two counted records and a single end mark,
        // whatever lay there before.
        EXPECT_EQ(bytes.size(), kHeader + 2 * kRecord + 1);
        EXPECT_EQ(bytes.back(), kEndOfFileMark);
        // Set aside first (more than the end mark's place): the same header
        // counting the whole records, then the bytes as they lay.
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("t.dbf.past-count-"))
                aside.push_back(entry.path());
        // A single stray byte lies just where the end mark belongs. It is replaced by the mark,
        // the file keeps its length, and no copy is made.
        if (c.after.size() == 1) {
            EXPECT_TRUE(aside.empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        std::string expected = header;
        // Byte 4 is the lowest byte of the header's record count. The integer division counts
        // whole records only: 20 / 19 gives 1, with the end mark left over, and 3 / 19 gives 0,
        // although those three bytes are still kept in the copy.
        expected[4] = static_cast<char>(c.after.size() / kRecord);
        expected += c.after;
        EXPECT_EQ(readFile(aside[0]), expected);
        EXPECT_NE(readFile(folder / "error.log").find(aside[0].filename().string()), std::string::npos);
        // The search above goes by the name's beginning, so a copy left here would be found again
        // in the next case, which expects just its own or none.
        std::filesystem::remove(aside[0]);
    }
}

// Through a link the program never cuts: another folder's table stays whole
// and the opening is refused with why.
TEST_F(Durability, ATableThatIsALinkIsNeverCutThroughIt)
{
    TempFolder other;
    leaveUncountedRecord();
    // A rename works only within one file system, so both temporary folders must lie on the same
    // one.
    std::filesystem::rename(folder / "t.dbf", other / "t.dbf");
    std::filesystem::create_symlink(other / "t.dbf", folder / "t.dbf");
    const std::string bytes = readFile(other / "t.dbf");
    try {
        store->DBUSEAREA("t");
        ADD_FAILURE() << "opened";
    } catch (const RuntimeError& e) {
        // This refusal is thrown, unlike that of a table in use, for which DBUSEAREA returns
        // false.
        EXPECT_EQ(e.message(), "Error DBFNTX/1012  Corruption detected: t.dbf");
        ASSERT_FALSE(e.causeLines().empty());
        EXPECT_NE(e.causeLines()[0].find("it is a link"), std::string::npos);
    }
    // Read at the link's target, so the uncounted record and its end mark must still be there.
    EXPECT_EQ(readFile(other / "t.dbf"), bytes);
    EXPECT_TRUE(
        checkTable(folder / "t.dbf")
            .notes.at(0)
            .ends_with("the table is a link, so the program refuses to open it (it never cuts through a link)"));
}

TEST_F(Durability, OpeningLeavesATableWithoutEndMarkAsItIs)
{
    std::string bytes = readFile(folder / "t.dbf");
    // The end mark is the last byte, so the file now stops right after record 2, at 135 bytes.
    // With nothing past the records there is nothing to cut, and a close without changes must not
    // add the mark.
    bytes.pop_back();
    writeFile(folder / "t.dbf", bytes);
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->closeAll();
    EXPECT_EQ(readFile(folder / "t.dbf"), bytes);
}

TEST_F(Durability, ReadingOnlyMendsNothingAndTheCheckNotesTheUncountedRecord)
{
    leaveUncountedRecord();
    const std::string bytes = readFile(folder / "t.dbf");
    auto table = Table::open(folder / "t.dbf", "t.dbf", LockedFile::Access::SharedReadOnly);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->recordCount(), 2);
    // One whole record and its end mark, 19 + 1 = 20, the same figure the note below gives.
    EXPECT_EQ(table->bytesPastRecords(), kRecord + 1);
    table.reset();
    const CheckReport report = checkTable(folder / "t.dbf");
    EXPECT_EQ(report.status, CheckReport::Status::Checked);
    // An uncounted record is reported as a note, not as a problem, and the status stays Checked.
    EXPECT_TRUE(report.problems.empty());
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(report.notes[0],
              "20 bytes after the last counted record: 1 uncounted record of an interrupted append (dbfread reads "
              "them; the store does not); the program sets them aside in t.dbf.past-count-YYYYMMDD.dbf (noted in "
              "error.log) and cuts them off when it next opens the table");
    EXPECT_EQ(readFile(folder / "t.dbf"), bytes);
}

TEST_F(Durability, OpeningRemovesLeftoversOfAnInterruptedPackOrZap)
{
    makeTable("m.dbf", {C("NAME", 10), M("NOTE")}, MemoKind::Fpt);
    for (const char* leftover : {"t.dbf.new", "m.dbf.new", "m.fpt.new"})
        writeFile(folder / leftover, "half a table");
    // Reading only touches nothing.
    ASSERT_TRUE(Table::open(folder / "m.dbf", "m.dbf", LockedFile::Access::SharedReadOnly));
    EXPECT_TRUE(std::filesystem::exists(folder / "m.fpt.new"));
    ASSERT_TRUE(store->DBUSEAREA("t"));
    store->DBSELECTAREA(2);
    ASSERT_TRUE(store->DBUSEAREA("m"));
    // Opening m has to clear the leftovers of both its files, the table and the memo.
    for (const char* leftover : {"t.dbf.new", "m.dbf.new", "m.fpt.new"})
        EXPECT_FALSE(std::filesystem::exists(folder / leftover)) << leftover;
}

TEST_F(Durability, EveryWriteDatesTheHeaderByTheProgramsClock)
{
    struct Case {
        const char* write;
        // A plain function pointer, so the lambdas below can capture nothing and get the work
        // areas as their argument.
        void (*run)(WorkAreas&);
    } cases[] = {
        {"append", [](WorkAreas& w) { w.DBAPPEND(); }},
        {"field change written back",
         [](WorkAreas& w) {
             w.assignOfCurrent("NAME", std::string("Changed"));
             w.commitAll();
         }},
        {"mark written back",
         [](WorkAreas& w) {
             w.DBDELETE();
             // Leaving the record is what writes its deletion mark back.
             w.DBGOTO(2);
         }},
        {"pack", [](WorkAreas& w) { w.DBPACK(); }},
        {"zap", [](WorkAreas& w) { w.DBZAP(); }},
    };
    // The cases run in turn on one file, so their order matters: pack meets the record that the
    // case before it marked, and zap leaves no record for a case placed after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        std::string bytes = readFile(folder / "t.dbf");
        bytes[1] = 99, bytes[2] = 1, bytes[3] = 2;  // 1999-01-02
        writeFile(folder / "t.dbf", bytes);
        WorkAreas w(folder.path());
        // A fixed clock keeps the expected bytes independent of the day the test runs. It is set
        // before the table is opened, so every write below goes by it.
        w.setToday([] { return Date::fromParts(2017, 9, 25); });
        ASSERT_TRUE(w.DBUSEAREA("t"));
        c.run(w);
        w.closeAll();
        bytes = readFile(folder / "t.dbf");
        // The header stores the year as years since 1900: 2017 - 1900 = 117. The month and the day
        // follow as plain numbers.
        EXPECT_EQ(bytes[1], 117);
        EXPECT_EQ(bytes[2], 9);
        EXPECT_EQ(bytes[3], 25);
    }
    // Reading leaves the date alone.
    std::string bytes = readFile(folder / "t.dbf");
    bytes[1] = 99;
    writeFile(folder / "t.dbf", bytes);
    ASSERT_TRUE(store->DBUSEAREA("t"));
    for (store->DBGOTOP(); !store->eof(); store->DBSKIP(1))
        (void)text("NAME");
    store->closeAll();
    EXPECT_EQ(readFile(folder / "t.dbf"), bytes);
}

TEST_F(Durability, ReadOnlyOpeningRefusesWhatIsNoRegularFileAtOnce)
{
    // An ordinary open of a FIFO for reading waits until someone opens it for writing. Nobody does
    // here, so an opening that waited would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder / "fifo.dbf").c_str(), 0644), 0);
    std::filesystem::create_directory(folder / "folder.dbf");
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"fifo.dbf", "Error DBFNTX/1001  Open error: fifo.dbf (DOS Error 22)"},
        {"folder.dbf", "Error DBFNTX/1001  Open error: folder.dbf (DOS Error 21)"},
        {"none.dbf", "Error DBFNTX/1001  Open error: none.dbf (DOS Error 2)"},
    };
    for (const Case& c : cases) {
        for (const auto access : {LockedFile::Access::SharedReadOnly, LockedFile::Access::Exclusive}) {
            // Both kinds of access must give the same error, and by throwing: a null result stands
            // for a table in use.
            EXPECT_EQ(errorOf([&] { Table::open(folder / c.file, c.file, access); }), c.error);
        }
        const CheckReport report = checkTable(folder / c.file);
        EXPECT_EQ(report.status, CheckReport::Status::Unreadable);
        EXPECT_EQ(report.problems, std::vector<std::string>{c.error});
    }
}

TEST_F(Durability, ATableOpenInTheProgramIsInUseForReadersAndReadersDoNotBlockEachOther)
{
    {
        auto reader = Table::open(folder / "t.dbf", "t.dbf", LockedFile::Access::SharedReadOnly);
        ASSERT_TRUE(reader);
        // The second reader is a temporary, gone when this statement ends; the first one still
        // holds the table for the next check.
        EXPECT_TRUE(Table::open(folder / "t.dbf", "t.dbf", LockedFile::Access::SharedReadOnly));
        EXPECT_FALSE(store->DBUSEAREA("t"));  // the program waits for no reader either
    }
    // Succeeds now because the reader was released at the end of the block above.
    ASSERT_TRUE(store->DBUSEAREA("t"));
    EXPECT_FALSE(Table::open(folder / "t.dbf", "t.dbf", LockedFile::Access::SharedReadOnly));
    EXPECT_EQ(checkTable(folder / "t.dbf").status, CheckReport::Status::InUse);
}

}  // namespace
}  // namespace qor::store::testing
