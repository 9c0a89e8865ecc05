/*
 * Covers the outcomes of opening a table: it opens on its first record, fails quietly with false
 * when the file is in use, or throws an error naming the file. In each case the area's previous
 * table is closed first, so a failed open leaves the area empty. Forked children check that the
 * same exclusion holds between processes, even while a pack replaces the file.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Opening : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("customers.dbf", {C("NAME", 30)});
        makeTable("cartitems.dbf", {C("ITEM", 30)});
        makeTable("services.dbf", {C("ITEM", 30)});
    }
};

TEST_F(Opening, AliasAndFirstRecord)
{
    makeAppointments({"Smith", "Adams"});
    store->DBSELECTAREA(1);
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    EXPECT_EQ(store->current().alias(), "APPOINTMENTS");
    EXPECT_EQ(store->RECNO(), 1);
    EXPECT_FALSE(store->eof());
    store->DBSELECTAREA(2);
    // The leading blanks are dropped and the extension is accepted; neither reaches the alias.
    ASSERT_TRUE(store->DBUSEAREA("  customers.dbf"));
    EXPECT_EQ(store->current().alias(), "CUSTOMERS");
    EXPECT_EQ(store->RECNO(), 1);
    // An empty table also stands on record 1, but at the end of file.
    EXPECT_TRUE(store->eof());
}

TEST_F(Opening, FileInUseFailsQuietlyAndLeavesTheCurrentAreaEmpty)
{
    store->DBSELECTAREA(3);
    ASSERT_TRUE(store->DBUSEAREA("customers"));
    store->DBSELECTAREA(6);
    ASSERT_TRUE(store->DBUSEAREA("cartitems"));
    // Area 6 gives up cartitems before customers is tried, and customers is held by area 3, so the
    // call returns false with area 6 empty.
    EXPECT_FALSE(store->DBUSEAREA("customers.dbf"));
    EXPECT_EQ(store->currentNumber(), 6);
    EXPECT_FALSE(store->current().isUsed());
    EXPECT_EQ(store->findAlias("cartitems"), nullptr);
    EXPECT_EQ(store->area(3).alias(), "CUSTOMERS");
    // cartitems is free again and opens elsewhere.
    store->DBSELECTAREA(7);
    EXPECT_TRUE(store->DBUSEAREA("cartitems"));
}

TEST_F(Opening, ReopeningInItsOwnAreaGoesToTheFirstRecordAndDropsTheIndex)
{
    makeAppointments({"Smith", "Adams"});
    store->DBSELECTAREA(6);
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    store->DBCREATEINDEX("customers", "customer", "CUSTOMER");
    // Adams, record 2, sorts before Smith, record 1, so the new index puts record 2 first.
    EXPECT_EQ(store->RECNO(), 2);
    // This works only because the area closes its own table before opening: otherwise the file
    // would still be in use.
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    EXPECT_EQ(store->RECNO(), 1);
    EXPECT_FALSE(store->current().hasIndex());
}

TEST_F(Opening, OpenFailuresNameTheFile)
{
    // A folder with a table's name exists but cannot be read as a file, which gives error 21 where
    // a missing file gives 2.
    std::filesystem::create_directory(folder / "folder.dbf");
    makeTable("servicerec.dbf", {C("NAME", 10), M("NOTE")}, MemoKind::Dbt);
    // The table itself is intact, so the error must name the memo file.
    std::filesystem::remove(folder / "servicerec.dbt");
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"appointments", "Error DBFNTX/1001  Open error: appointments.dbf (DOS Error 2)"},
        {"missing.xyz", "Error DBFNTX/1001  Open error: missing.xyz (DOS Error 2)"},
        {"folder", "Error DBFNTX/1001  Open error: folder.dbf (DOS Error 21)"},
        {"servicerec", "Error DBFNTX/1001  Open error: servicerec.dbt (DOS Error 2)"},
    };
    for (const auto& c : cases) {
        store->DBSELECTAREA(4);
        // Each round starts with a table open, so the empty area afterwards shows that the failed
        // open closed it.
        ASSERT_TRUE(store->DBUSEAREA("services"));
        EXPECT_EQ(errorOf([&] { store->DBUSEAREA(c.name); }), c.message);
        EXPECT_FALSE(store->current().isUsed()) << c.name;  // closed first, whatever the outcome
    }
}

TEST_F(Opening, SameAliasFromAnotherFileIsAnOpenError)
{
    // The second file is free, so this is no quiet in-use failure: the two paths differ but both
    // give the alias CUSTOMERS.
    std::filesystem::create_directory(folder / "other");
    Table::create(folder / "other" / "customers.dbf", MemoKind::None, {C("NAME", 5)});
    store->DBSELECTAREA(1);
    ASSERT_TRUE(store->DBUSEAREA("customers"));
    store->DBSELECTAREA(2);
    EXPECT_EQ(errorOf([&] { store->DBUSEAREA("other/customers"); }),
              "Error DBFNTX/1001  Open error: other/customers.dbf");
}

// The child's verdict on opening the table, as its exit code: 0 opened,
// 1 quiet failure, 2 error.
int openInChild(const std::filesystem::path& folder, const char* table)
{
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it neither runs the rest of the tests nor destroys its
    // copy of the parent's store.
    if (pid == 0) {
        // Stays 2 if opening throws, which keeps an error apart from the quiet failure.
        int code = 2;
        try {
            WorkAreas other(folder);
            code = other.DBUSEAREA(table) ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which matches none of the three verdicts.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Opening, SecondProcessCannotOpenAnOpenTableOrItsMemo)
{
    makeTable("servicerec.dbf", {C("NAME", 10), M("NOTE")}, MemoKind::Fpt);
    ASSERT_TRUE(store->DBUSEAREA("customers"));
    store->DBSELECTAREA(2);
    ASSERT_TRUE(store->DBUSEAREA("servicerec"));
    EXPECT_EQ(openInChild(folder.path(), "customers"), 1);
    EXPECT_EQ(openInChild(folder.path(), "servicerec"), 1);
    EXPECT_EQ(openInChild(folder.path(), "cartitems"), 0);
    // Closes area 2 alone, so servicerec becomes free while customers stays locked.
    store->DBCLOSEAREA();
    EXPECT_EQ(openInChild(folder.path(), "servicerec"), 0);
}

TEST_F(Opening, PackKeepsOtherProcessesOutThroughout)
{
    makeAppointments({"Smith", "Adams", "Brown"});
    ASSERT_TRUE(store->DBUSEAREA("appointments"));
    // A child tries to open the table in a tight loop while we pack and
    // pack: the path must lead to a locked table at every moment, including
    // the one in which the new table is renamed over the old one.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int opened = 0;
        for (int i = 0; i < 20000; ++i) {
            try {
                opened += Table::open(folder / "appointments.dbf", "appointments.dbf") ? 1 : 0;
            } catch (...) {
                // An error counts as a failure too: it would mean the path led to no table for a
                // moment.
                opened += 1;
            }
        }
        ::_exit(opened == 0 ? 0 : 1);
    }
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so packing goes on for as long as the child
    // keeps trying.
    for (int i = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
        // Each round marks one of records 1 to 3, appends a fourth and packs back to three, so
        // these numbers stay valid.
        store->DBGOTO(1 + i % 3);
        store->DBDELETE();
        store->DBAPPEND();
        store->assignOfCurrent("CUSTOMER", std::string("again"));
        store->DBPACK();
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace qor::store::testing
