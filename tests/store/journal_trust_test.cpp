// The journal trusts only what a crash of this program in this folder
// leaves: hostile names, another folder's journal, an older journal and
// damage no crash makes are refused whole, with nothing of any file (in the
// folder or outside it) changed; what a crash does leave is still finished.
#include <sys/wait.h>
#include <unistd.h>

#include "store/journal.h"
#include "store/journal_format.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

namespace fs = std::filesystem;

// Every file under `root` and its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = readFile(entry.path());
    return files;
}

// A shop folder inside a root that also holds files outside it.
class JournalTrust : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(shop);
        fs::create_directories(root / "other");
        fs::create_directories(shop / "sub");
        Table::create(shop / "a.dbf", MemoKind::None, {C("NAME", 10)});
        Table::create(shop / "b.dbf", MemoKind::Dbt, {C("NAME", 10), M("NOTE")});
        Table::create(shop / "sub" / "a.dbf", MemoKind::None, {C("NAME", 10)});
        Table::create(root / "victim.dbf", MemoKind::None, {C("NAME", 10)});
        Table::create(root / "other" / "victim.dbf", MemoKind::None, {C("NAME", 10)});
        writeFile(shop / "error.log", "an old note\n");
    }

    // Runs `action` over the shop's tables in a child that dies after it,
    // as a kill between actions leaves the folder; then puts back the
    // tables as they were before, as a crash before the writes leaves them
    // (the journal then pending). Returns the journal's bytes.
    std::string pendingJournal(const std::function<void(WorkAreas&)>& action, bool undoWrites = true)
    {
        std::map<std::string, std::string> before;
        for (const char* name : {"a.dbf", "b.dbf", "b.dbt"})
            before[name] = readFile(shop / name);
        const pid_t child = ::fork();
        if (child == 0) {
            WorkAreas w(shop);
            if (!w.DBUSEAREA("a"))
                ::_exit(2);
            w.DBSELECTAREA(2);
            if (!w.DBUSEAREA("b"))
                ::_exit(2);
            action(w);
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (undoWrites)
            for (const auto& [name, bytes] : before)
                writeFile(shop / name, bytes);
        return readFile(shop / kJournalFileName);
    }
    static void addCustomer(WorkAreas& w, const std::string& name, const std::string& note)
    {
        w.DBSELECTAREA(1);
        w.DBAPPEND();
        w.assignOfCurrent("NAME", name);
        w.DBSELECTAREA(2);
        w.DBAPPEND();
        w.assignOfCurrent("NAME", name);
        w.assignOfCurrent("NOTE", note);
        w.commitAll();
    }
    std::vector<std::string> names(const char* table)
    {
        WorkAreas w(shop);
        EXPECT_TRUE(w.DBUSEAREA(table));
        std::vector<std::string> out;
        for (w.DBGOTOP(); !w.eof(); w.DBSKIP())
            out.push_back(std::string(trimmedBlanks(w.fieldOfCurrent("NAME").text())));
        return out;
    }
    // The journal refused: nothing replayed, no file anywhere changed, the
    // journal kept; the error names it and says why and what to do.
    void expectRefused(const std::string& journal, const std::string& why)
    {
        writeFile(shop / kJournalFileName, journal);
        const auto files = snapshot(root.path());
        const JournalReading reading = readJournal(shop);
        EXPECT_EQ(reading.state, JournalState::Refused);
        try {
            finishPendingJournal(shop);
            ADD_FAILURE() << "replayed";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.message(), "Error DBFNTX/1012  Corruption detected: qor.journal");
            const std::string report = e.report();
            EXPECT_NE(report.find(why), std::string::npos) << report;
            EXPECT_NE(report.find("Nothing of it was replayed"), std::string::npos) << report;
            EXPECT_NE(report.find("restore the folder from a backup"), std::string::npos) << report;
        }
        EXPECT_EQ(snapshot(root.path()), files);
    }

    TempFolder root;
    fs::path shop = root / "shop";
};

TEST_F(JournalTrust, ANameOutsideTheTablesRefusesTheWholeJournal)
{
    const std::string real = pendingJournal([](WorkAreas& w) { addCustomer(w, "Adams", "a note"); });
    const std::vector<JournalContents> records = decodeJournalRecords(real);
    ASSERT_EQ(records.size(), 1u);
    const std::string victim = readFile(root / "victim.dbf");
    struct Case {
        std::string name;
        const char* why;
    } cases[] = {
        {(root / "victim.dbf").string(), "which is not a table or memo file"},  // absolute
        {"../victim.dbf", "which is not a table or memo file"},
        {"../other/victim.dbf", "which is not a table or memo file"},
        {"sub/a.dbf", "which is not a table or memo file"},  // a separator, even inside the folder
        {"error.log", "which is not a table or memo file"},  // a file the program never journals
        {"qor.journal", "which is not a table or memo file"},
        {".dbf", "which is not a table or memo file"},
        {"..dbf", "which is not a table or memo file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The real action with one more file entry: it would overwrite the
        // file named and cut it.
        JournalContents hostile = records[0];
        hostile.files.push_back({c.name, 0, 5, {{0, "PWNED"}}, victim.size()});
        expectRefused(encodeJournal(hostile), c.why);
    }
}

TEST_F(JournalTrust, ARenameIsOnlyAReplacementTakingItsTablesPlace)
{
    writeFile(shop / "a.dbf.new", readFile(shop / "a.dbf"));
    const std::string a = readFile(shop / "a.dbf");
    struct Case {
        const char* from;
        const char* to;
    } cases[] = {
        {"a.dbf.new", "../victim.dbf"},                               // out of the folder
        {"a.dbf.new", "../other/a.dbf"},     {"a.dbf.new", "b.dbf"},  // over another table
        {"a.dbf.new", "a.dbf.old"},                                   // a name the program never writes
        {"../victim.dbf.new", "victim.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        JournalContents record;
        record.folder = folderIdentity(shop);
        record.files.push_back({"a.dbf.new", std::nullopt, a.size(), {}, a.size()});
        record.renames.push_back({c.from, c.to});
        expectRefused(encodeJournal(record), "which is not a replacement taking its table's place");
    }
}

// A pending journal of another folder copied in: the two folders hold the
// same tables (one copied from the other), so only its folder tells.
TEST_F(JournalTrust, AnotherFoldersJournalIsRefused)
{
    fs::create_directories(root / "copy");
    for (const char* name : {"a.dbf", "b.dbf", "b.dbt"})
        fs::copy_file(shop / name, root / "copy" / name);
    const std::string journal = pendingJournal([](WorkAreas& w) { addCustomer(w, "Adams", "a note"); });
    fs::rename(shop, root / "elsewhere");
    fs::rename(root / "copy", shop);
    expectRefused(journal, "it was written in another working folder");
    fs::remove(shop / kJournalFileName);
    EXPECT_TRUE(names("a").empty());
    // Its own folder finishes it.
    fs::rename(shop, root / "copy");
    fs::rename(root / "elsewhere", shop);
    EXPECT_EQ(finishPendingJournal(shop), JournalState::Pending);
    EXPECT_EQ(names("b"), std::vector<std::string>{"Adams"});
}

// A pending journal kept aside, finished, then put back after a later
// customer: replaying it would take that customer away.
TEST_F(JournalTrust, AnOlderJournalOfTheSameFolderIsRefused)
{
    const std::string older = pendingJournal([](WorkAreas& w) { addCustomer(w, "Adams", "a note"); });
    ASSERT_EQ(finishPendingJournal(shop), JournalState::Pending);
    {
        WorkAreas w(shop);
        ASSERT_TRUE(w.DBUSEAREA("a"));
        w.DBSELECTAREA(2);
        ASSERT_TRUE(w.DBUSEAREA("b"));
        addCustomer(w, "Brown", "later");
        w.closeAll();
    }
    expectRefused(older, "a size none of the journal's actions leaves");
    fs::remove(shop / kJournalFileName);
    EXPECT_EQ(names("a"), (std::vector<std::string>{"Adams", "Brown"}));
}

TEST_F(JournalTrust, AFileTheJournalNamesMissingOrALinkIsRefused)
{
    const std::string journal = pendingJournal([](WorkAreas& w) { addCustomer(w, "Adams", "a note"); });
    fs::rename(shop / "a.dbf", root / "a.dbf");
    expectRefused(journal, "a.dbf is missing");
    fs::create_symlink(root / "a.dbf", shop / "a.dbf");
    expectRefused(journal, "a.dbf is a link or not a plain file");
}

// Three actions in one log (no checkpoint between), each its own record.
class JournalDamage : public JournalTrust {
protected:
    void SetUp() override
    {
        JournalTrust::SetUp();
        journal = pendingJournal([](WorkAreas& w) {
            addCustomer(w, "Adams", "first");
            addCustomer(w, "Brown", "second");
            addCustomer(w, "Chen", "third");
        });
        records = decodeJournalRecords(journal);
        ASSERT_EQ(records.size(), 3u);
        for (const JournalContents& r : records)
            ends.push_back((ends.empty() ? 0 : ends.back()) + encodeJournal(r).size());
    }
    std::string journal;
    std::vector<JournalContents> records;
    std::vector<std::size_t> ends;  // where each record ends
};

TEST_F(JournalDamage, ATornLastRecordIsDroppedAsACrashLeavesIt)
{
    for (const std::size_t cut : {ends[2] - 1, ends[1] + 20, ends[1] + 1}) {
        SCOPED_TRACE(cut);
        std::string torn = journal;
        for (std::size_t i = cut; i < ends[2]; ++i)
            torn[i] = '\0';  // the file keeps its length: it was made whole
        writeFile(shop / kJournalFileName, torn);
        EXPECT_EQ(journalState(shop), JournalState::Pending);
    }
    EXPECT_EQ(finishPendingJournal(shop), JournalState::Pending);
    EXPECT_EQ(names("a"), (std::vector<std::string>{"Adams", "Brown"}));
}

TEST_F(JournalDamage, WholeRecordsAfterADamagedOneAreRefused)
{
    const auto edited = [&](std::size_t at) {
        std::string bytes = journal;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    std::string withoutSecond = journal.substr(0, ends[0]) + journal.substr(ends[1]);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the second record edited", edited(ends[0] + 60)},
        {"the first record edited", edited(50)},
        {"the first record's magic edited", edited(2)},
        {"the second record cut out", withoutSecond},
        {"the first record zeroed", std::string(ends[0], '\0') + journal.substr(ends[0])},
        {"the first record cut out", journal.substr(ends[0])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.bytes, "the journal was cut or edited");
    }
}

TEST_F(JournalDamage, AnotherVersionIsRefused)
{
    for (const char* magic : {"QORJNL01", "QORJNL03", "QOREPC01"}) {
        SCOPED_TRACE(magic);
        std::string bytes = journal;
        bytes.replace(0, 8, magic);
        expectRefused(bytes, std::string("written by another version of the program (its format is \"") + magic);
    }
}

// The records a checkpoint leaves past the empty-log mark are stale, not
// damage: a kill after a checkpoint (a pack's) is finished as always.
TEST_F(JournalDamage, StaleRecordsAfterACheckpointAreNoDamage)
{
    const std::string afterPack = pendingJournal(
        [](WorkAreas& w) {
            addCustomer(w, "Dubois", "long note to make the first records longer than the last one");
            addCustomer(w, "Evans", "long note to make the first records longer than the last one");
            addCustomer(w, "Fox", "long note to make the first records longer than the last one");
            w.DBSELECTAREA(1);
            w.DBGOTOP();
            w.DBDELETE();
            w.DBPACK();
            w.commitAll();
            w.DBSELECTAREA(1);
            w.DBGOTO(1);
            w.assignOfCurrent("NAME", std::string("Grant"));
            w.commitAll();
        },
        false);
    EXPECT_EQ(afterPack.substr(0, 8), "QORJNL02");
    EXPECT_EQ(journalState(shop), JournalState::Finished);
    EXPECT_EQ(finishPendingJournal(shop), JournalState::Finished);
    // Just after a checkpoint, before the next record: the mark names the
    // next epoch and every record after it is stale, an idle journal.
    const std::vector<JournalContents> log = decodeJournalRecords(afterPack);
    ASSERT_FALSE(log.empty());
    std::string idle = afterPack;
    idle.replace(0, journal_format::kEmptyLogSize, encodeEmptyLog(log.back().epoch + 1));
    writeFile(shop / kJournalFileName, idle);
    EXPECT_EQ(journalState(shop), JournalState::None);
}

// The running journal never writes a name the replay would refuse: a table
// opened from outside the folder is refused at the commit, before anything.
TEST_F(JournalTrust, TheCommitRefusesAFileOutsideTheFolder)
{
    const std::string victim = readFile(root / "victim.dbf");
    WorkAreas w(shop);
    ASSERT_TRUE(w.DBUSEAREA((root / "victim.dbf").string()));
    w.DBAPPEND();
    w.assignOfCurrent("NAME", std::string("Mallory"));
    EXPECT_NE(errorOf([&] { w.commitAll(); }).find("is not a table or memo file of the folder"), std::string::npos);
    EXPECT_EQ(readFile(root / "victim.dbf"), victim);
    EXPECT_FALSE(fs::exists(shop / kJournalFileName));
}

TEST(JournalNames, OnlyPlainTableAndMemoNames)
{
    for (const char* good : {"customers.dbf", "SAVECART.DBF", "b.dbt", "m.fpt", "customers.dbf.new", "b.DBT.NEW"})
        EXPECT_TRUE(isJournalFileName(good)) << good;
    for (const char* bad : {"", ".dbf", "..dbf", "../a.dbf", "/a.dbf", "a/b.dbf", "a\\b.dbf", "a.dbf.new.new",
                            "error.log", "qor.journal", "a.ntx", "a.dbf.old", "a.new", "a\n.dbf"})
        EXPECT_FALSE(isJournalFileName(bad)) << bad;
}

}  // namespace
}  // namespace qor::store::testing
