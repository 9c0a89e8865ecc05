// The action journal: an action's changes wait in memory (reads see them),
// reach the tables only through a synced journal at the commit, and a
// journal a crash leaves is finished at the next start, a torn one ignored.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/journal.h"
#include "store/memo_file.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Journal : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("a.dbf", {C("NAME", 10)});
        makeTable("b.dbf", {C("NAME", 10), M("NOTE")}, MemoKind::Dbt);
        ASSERT_TRUE(store->DBUSEAREA("a"));
        store->DBSELECTAREA(2);
        ASSERT_TRUE(store->DBUSEAREA("b"));
    }
    // One action over both tables: an append to each, a memo, a mark.
    void twoTableAction()
    {
        store->DBSELECTAREA(1);
        store->DBAPPEND();
        store->assignOfCurrent("NAME", std::string("Adams"));
        store->DBSELECTAREA(2);
        store->DBAPPEND();
        store->assignOfCurrent("NAME", std::string("Brown"));
        store->assignOfCurrent("NOTE", std::string("a long note"));
        store->DBGOTOP();
    }
    std::string journal() const { return readFile(folder / kJournalFileName); }
    bool hasJournal() const { return std::filesystem::exists(folder / kJournalFileName); }
};

TEST_F(Journal, ChangesWaitForTheCommitWhileReadsSeeThem)
{
    const std::string a = readFile(folder / "a.dbf");
    const std::string b = readFile(folder / "b.dbf");
    const std::string memo = readFile(folder / "b.dbt");
    twoTableAction();
    EXPECT_EQ(text("NOTE"), "a long note");
    store->DBSELECTAREA(1);
    EXPECT_EQ(store->LASTREC(), 1);
    EXPECT_EQ(text("NAME"), "Adams     ");
    // Nothing on the disk yet, not even the memo block.
    EXPECT_EQ(readFile(folder / "a.dbf"), a);
    EXPECT_EQ(readFile(folder / "b.dbf"), b);
    EXPECT_EQ(readFile(folder / "b.dbt"), memo);
    store->commitAll();
    EXPECT_NE(readFile(folder / "a.dbf").find("Adams"), std::string::npos);
    EXPECT_NE(readFile(folder / "b.dbt").find("a long note"), std::string::npos);
    // The action's record stays in the journal until a checkpoint (here the
    // shut-down), which syncs the tables and removes it.
    EXPECT_EQ(journalState(folder.path()), JournalState::Finished);  // its changes are in the tables
    ASSERT_EQ(decodeJournalRecords(journal()).size(), 1u);
    store->closeAll();
    EXPECT_FALSE(hasJournal());
}

TEST_F(Journal, AnActionNeverCommittedLeavesTheTablesAsTheyWere)
{
    const std::string a = readFile(folder / "a.dbf");
    const std::string b = readFile(folder / "b.dbf");
    const std::string memo = readFile(folder / "b.dbt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // dies in the middle of the action, as a kill leaves it
        twoTableAction();
        store->DBSELECTAREA(1);
        store->DBGOTOP();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(readFile(folder / "a.dbf"), a);
    EXPECT_EQ(readFile(folder / "b.dbf"), b);
    EXPECT_EQ(readFile(folder / "b.dbt"), memo);
    EXPECT_FALSE(hasJournal());
}

// The journal a crash leaves between step 1 and step 3 (written and synced,
// tables not yet or partly written): replayed at the next start.
TEST_F(Journal, AWholeJournalLeftByACrashIsFinishedAtTheNextStart)
{
    const std::string a = readFile(folder / "a.dbf");
    const std::string b = readFile(folder / "b.dbf");
    const std::string memo = readFile(folder / "b.dbt");
    twoTableAction();
    store->commitAll();
    const std::string committedA = readFile(folder / "a.dbf");
    const std::string committedB = readFile(folder / "b.dbf");
    const std::string committedMemo = readFile(folder / "b.dbt");
    store->closeAll();

    // The same action as its journal: built from the committed files' change.
    JournalContents contents;
    for (const auto& [name, before, after] :
         {std::tuple{"a.dbf", a, committedA}, {"b.dbf", b, committedB}, {"b.dbt", memo, committedMemo}}) {
        JournalFileChanges f;
        f.name = name;
        f.sizeBefore = before.size();
        f.size = after.size();
        f.extents.emplace_back(0, after);
        contents.files.push_back(f);
    }
    contents.folder = folderIdentity(folder.path());
    struct Case {
        const char* what;
        bool torn;
        std::string a, b, memo;  // the tables as the crash left them
    };
    const std::vector<Case> cases = {
        {"tables untouched", false, a, b, memo},
        {"a second record torn", false, a, b, memo},
        {"one table written", false, committedA, b, memo},
        {"all written", false, committedA, committedB, committedMemo},
        {"torn journal, tables untouched", true, a, b, memo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(folder / "a.dbf", c.a);
        writeFile(folder / "b.dbf", c.b);
        writeFile(folder / "b.dbt", c.memo);
        std::string j = encodeJournal(contents);
        if (c.torn)
            j.resize(j.size() - 5);
        if (std::string_view(c.what) == "a second record torn") {
            JournalContents wrong;  // the action that never committed: it would empty a.dbf
            wrong.sequence = 1;
            wrong.files.push_back({"a.dbf", 0, 0, {}, a.size()});
            const std::string second = encodeJournal(wrong);
            j += second.substr(0, second.size() - 1);
        }
        writeFile(folder / kJournalFileName, j);
        const JournalState expected = c.torn                                      ? JournalState::Torn
                                      : std::string_view(c.what) == "all written" ? JournalState::Finished
                                                                                  : JournalState::Pending;
        EXPECT_EQ(journalState(folder.path()), expected);
        EXPECT_EQ(finishPendingJournal(folder.path()), expected);
        EXPECT_FALSE(hasJournal());
        EXPECT_EQ(readFile(folder / "a.dbf"), c.torn ? a : committedA);
        EXPECT_EQ(readFile(folder / "b.dbf"), c.torn ? b : committedB);
        EXPECT_EQ(readFile(folder / "b.dbt"), c.torn ? memo : committedMemo);
    }
}

TEST_F(Journal, PackAndZapTakeTheirPlaceOnlyAtTheCommit)
{
    twoTableAction();
    store->commitAll();
    store->DBSELECTAREA(1);
    store->DBAPPEND();
    store->assignOfCurrent("NAME", std::string("Chen"));
    store->DBGOTOP();
    store->DBDELETE();
    store->DBPACK();
    const std::string bBefore = readFile(folder / "b.dbf");
    const std::string memoBefore = readFile(folder / "b.dbt");
    store->DBSELECTAREA(2);
    store->DBZAP();
    const std::string packedBefore = readFile(folder / "a.dbf");
    EXPECT_NE(packedBefore.find("Adams"), std::string::npos);  // the old file until the commit
    EXPECT_EQ(readFile(folder / "b.dbf"), bBefore);
    EXPECT_EQ(readFile(folder / "b.dbt"), memoBefore);
    store->DBSELECTAREA(1);
    EXPECT_EQ(store->LASTREC(), 1);
    EXPECT_EQ(text("NAME"), "Chen      ");
    store->commitAll();
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dbf.new"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.dbf.new"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.dbt.new"));
    const std::string packed = readFile(folder / "a.dbf");
    EXPECT_EQ(packed.find("Adams"), std::string::npos);
    EXPECT_NE(packed.find("Chen"), std::string::npos);
    store->closeAll();
    ASSERT_TRUE(store->DBUSEAREA("b"));
    EXPECT_EQ(store->LASTREC(), 0);
}

// A zap, and a pack that moves few bytes, change the files in place: the
// action's journal record holds every byte of it (a cut of the file and what
// is written after it), so the commit needs no checkpoint, and a crash after
// the record is synced is finished from the record alone, whatever of the
// files had been written.
TEST_F(Journal, ZapAndASmallPackAreRedoneFromTheirRecordAlone)
{
    twoTableAction();
    store->DBSELECTAREA(1);
    for (const char* name : {"Brown", "Chen", "Diaz"}) {
        store->DBAPPEND();
        store->assignOfCurrent("NAME", std::string(name));
    }
    store->commitAll();
    const std::vector<std::string> names = {"a.dbf", "b.dbf", "b.dbt"};
    auto files = [&] {
        std::vector<std::string> out;
        for (const auto& n : names)
            out.push_back(readFile(folder / n));
        return out;
    };
    const std::vector<std::string> before = files();
    store->DBGOTO(2);
    store->DBDELETE();
    store->DBPACK();
    store->DBSELECTAREA(2);
    store->DBZAP();
    EXPECT_EQ(files(), before);
    for (const auto& n : names)
        EXPECT_FALSE(std::filesystem::exists(folder / (n + ".new"))) << n;
    store->commitAll();
    // No checkpoint emptied the log: both actions' records are in it.
    const std::string log = journal();
    EXPECT_EQ(decodeJournalRecords(log).size(), 2u);
    const std::vector<std::string> after = files();
    EXPECT_EQ(after[2], MemoFile::emptyFileBytes(MemoKind::Dbt));
    store->closeAll();
    ASSERT_TRUE(store->DBUSEAREA("a"));
    std::vector<std::string> kept;
    for (store->DBGOTOP(); !store->eof(); store->DBSKIP(1))
        kept.push_back(std::string(trimmedBlanks(text("NAME"))));
    EXPECT_EQ(kept, (std::vector<std::string>{"Adams", "Chen", "Diaz"}));
    store->closeAll();

    // The crash: the journal synced, the files as they were, or partly
    // written (one, or a table cut but not yet written after the cut).
    struct Case {
        const char* what;
        std::vector<std::string> files;
    } cases[] = {
        {"nothing written", before},
        {"the pack written", {after[0], before[1], before[2]}},
        {"the zap's cut only", {before[0], before[1].substr(0, 32 + 2 * 32 + 1), before[2].substr(0, 0)}},
        {"everything written", after},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < names.size(); ++i)
            writeFile(folder / names[i], c.files[i]);
        writeFile(folder / kJournalFileName, log);
        finishPendingJournal(folder.path());
        EXPECT_FALSE(hasJournal());
        EXPECT_EQ(files(), after);
    }
}

// A pack that would move many bytes (here the first of 30,000 records
// marked) still builds the table beside the old one, renamed at the commit.
TEST_F(Journal, APackThatMovesMuchIsBuiltBeside)
{
    store->DBSELECTAREA(1);
    for (int i = 0; i < 30000; ++i) {
        store->DBAPPEND();
        store->assignOfCurrent("NAME", "n" + std::to_string(i));
    }
    store->commitAll();
    store->DBGOTO(1);
    store->DBDELETE();
    store->DBPACK();
    EXPECT_TRUE(std::filesystem::exists(folder / "a.dbf.new"));
    store->commitAll();
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dbf.new"));
    EXPECT_EQ(store->LASTREC(), 29999);
    store->DBGOTO(1);
    EXPECT_EQ(text("NAME"), "n1        ");
    // The last one marked moves nothing: in place.
    store->DBGOBOTTOM();
    store->DBDELETE();
    store->DBPACK();
    EXPECT_FALSE(std::filesystem::exists(folder / "a.dbf.new"));
    store->commitAll();
    store->closeAll();
    ASSERT_TRUE(store->DBUSEAREA("a"));
    EXPECT_EQ(store->LASTREC(), 29998);
    store->DBGOBOTTOM();
    EXPECT_EQ(text("NAME"), "n29998    ");
}

TEST_F(Journal, TwoPacksInOneActionKeepTheLast)
{
    store->DBSELECTAREA(1);
    for (const char* name : {"Adams", "Brown", "Chen"}) {
        store->DBAPPEND();
        store->assignOfCurrent("NAME", std::string(name));
    }
    store->commitAll();
    for (int round = 0; round < 2; ++round) {
        store->DBGOTOP();
        store->DBDELETE();
        store->DBPACK();
    }
    store->commitAll();
    store->closeAll();
    ASSERT_TRUE(store->DBUSEAREA("a"));
    EXPECT_EQ(store->LASTREC(), 1);
    EXPECT_EQ(text("NAME"), "Chen      ");
}

// Held writes read as the file will hold them, before and after they go to
// the disk: overlapping and touching writes, a cut, an extension past a cut.
TEST(HeldWrites, ReadAsTheFileWillHoldThem)
{
    TempFolder folder;
    const auto path = folder / "f";
    writeFile(path, "0123456789");
    LockedFile file;
    int error = 0;
    ASSERT_EQ(LockedFile::openExisting(path, "f", file, error), LockedFile::Outcome::Opened);
    file.holdWrites();
    std::string model = "0123456789";
    const auto write = [&](std::uint64_t at, std::string bytes) {
        file.writeAt(at, bytes);
        if (model.size() < at + bytes.size())
            model.resize(at + bytes.size(), '\0');
        model.replace(at, bytes.size(), bytes);
    };
    const auto cut = [&](std::uint64_t size) {
        file.truncate(size);
        model.resize(size, '\0');
    };
    const auto readAll = [&] {
        std::string got(file.size() + 4, '?');
        got.resize(file.readAt(0, std::span(got.data(), got.size())));
        return got;
    };
    write(2, "ab");
    write(4, "cd");    // touching
    write(3, "XYZ");   // overlapping both
    write(12, "far");  // past the end: a hole of zeros
    EXPECT_EQ(readAll(), model);
    cut(6);
    write(8, "tail");  // past the cut: zeros between, never the old bytes
    EXPECT_EQ(readAll(), model);
    EXPECT_EQ(readFile(path), "0123456789");  // the disk untouched so far
    file.applyHeld();
    EXPECT_EQ(readFile(path), model);
    EXPECT_EQ(readAll(), model);
}

// error paths of the reader
TEST(JournalReader, EveryDamageIsATornJournal)
{
    JournalContents contents;
    contents.folder = 77;
    contents.files.push_back({"t.dbf", 100, 200, {{8, "abc"}, {150, "defg"}}, 90});
    contents.renames.push_back({"t.dbf.new", "t.dbf"});
    const std::string whole = encodeJournal(contents);
    const auto back = decodeJournal(whole);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->files.size(), 1u);
    EXPECT_EQ(back->folder, 77u);
    EXPECT_EQ(back->files[0].sizeBefore, 90u);
    EXPECT_EQ(back->files[0].cutAt, 100u);
    EXPECT_EQ(back->files[0].extents[1].second, "defg");
    EXPECT_EQ(back->renames[0].to, "t.dbf");
    EXPECT_FALSE(decodeJournal(whole.substr(0, whole.size() - 1)));  // truncated
    EXPECT_FALSE(decodeJournal(whole + "x"));                        // longer than it says
    EXPECT_FALSE(decodeJournal(""));
    // A log ends at a record of another epoch or out of sequence: a stale
    // one a checkpoint left past the end.
    const auto record = [](std::uint64_t epoch, std::uint64_t sequence) {
        JournalContents c;
        c.epoch = epoch;
        c.sequence = sequence;
        c.files.push_back({"t.dbf", std::nullopt, 1, {}, 1});
        return encodeJournal(c);
    };
    EXPECT_EQ(decodeJournalRecords(record(3, 0) + record(3, 1)).size(), 2u);
    EXPECT_EQ(decodeJournalRecords(record(3, 0) + record(2, 1)).size(), 1u);
    EXPECT_EQ(decodeJournalRecords(record(3, 0) + record(3, 2)).size(), 1u);
    EXPECT_EQ(decodeJournalRecords(std::string(64, '\0')).size(), 0u);
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string flipped = whole;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        EXPECT_FALSE(decodeJournal(flipped)) << "byte " << at;
    }
}

}  // namespace
}  // namespace qor::store::testing
