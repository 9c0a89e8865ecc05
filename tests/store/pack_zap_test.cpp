/*
 * Checks what packing and zapping leave in a table with a memo file, both through the store and in
 * the bytes on disk. Every test starts from five records, r1 to r5, each with its own note, so a
 * shifted record or a memo gone astray shows up by name.
 */
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class PackZap : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("t.dbf", {C("NAME", 10), M("NOTE")}, MemoKind::Dbt);
        ASSERT_TRUE(store->DBUSEAREA("t"));
        for (int i = 1; i <= 5; ++i) {
            store->DBAPPEND();
            store->assignOfCurrent("NAME", "r" + std::to_string(i));
            store->assignOfCurrent("NOTE", "note " + std::to_string(i) + "\r\nsecond line");
        }
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (std::int64_t r = 1; r <= store->LASTREC(); ++r)
            out.push_back(std::string(trimmedBlanks(store->current().getAt(r, 0).text())));
        return out;
    }
};

TEST_F(PackZap, PackKeepsLiveRecordsInOrder)
{
    for (int r : {2, 4}) {
        store->DBGOTO(r);
        store->DBDELETE();
    }
    EXPECT_EQ(store->LASTREC(), 5);  // marked records still count
    store->DBPACK();
    EXPECT_EQ(names(), (std::vector<std::string>{"r1", "r3", "r5"}));
    EXPECT_EQ(store->RECNO(), 1);
    // Old record 3 is now record 2, and its memo has to move with it.
    store->DBGOTO(2);
    EXPECT_EQ(text("NOTE"), "note 3\r\nsecond line");
    store->closeAll();
    const std::string bytes = readFile(folder / "t.dbf");
    // The header's 32 bytes, two 32-byte field descriptors, one terminator, three records of 21
    // (deletion mark, 10 for NAME, 10 for the memo reference) and one end byte make 161.
    const std::size_t expected = 32 + 2 * 32 + 1 + 3 * 21 + 1;
    EXPECT_EQ(bytes.size(), expected);
    // Byte 4 is the lowest byte of the header's record count.
    EXPECT_EQ(bytes[4], 3);
    EXPECT_FALSE(std::filesystem::exists(folder / "t.dbf.new"));
}

TEST_F(PackZap, PackWritesBackThePendingRecordFirst)
{
    store->DBGOTO(3);
    store->assignOfCurrent("NAME", std::string("changed"));
    store->DBDELETE();
    store->DBGOTO(1);
    // No move follows this change, so it is still pending when the pack starts.
    store->assignOfCurrent("NAME", std::string("first"));
    store->DBPACK();
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "r2", "r4", "r5"}));
}

TEST_F(PackZap, ZapEmptiesTableAndMemo)
{
    store->DBZAP();
    EXPECT_EQ(store->LASTREC(), 0);
    EXPECT_TRUE(store->eof());
    EXPECT_TRUE(store->bof());
    // With no records, the position is one past the last: 0 + 1.
    EXPECT_EQ(store->RECNO(), 1);
    // Just the memo file's 512-byte header block is left.
    EXPECT_EQ(std::filesystem::file_size(folder / "t.dbt"), 512u);
    store->DBAPPEND();
    store->assignOfCurrent("NOTE", std::string("after zap"));
    store->DBGOTOP();
    EXPECT_EQ(text("NOTE"), "after zap");
}

TEST_F(PackZap, PackOfNothingMarkedAndOfAnEmptyTable)
{
    store->DBPACK();
    EXPECT_EQ(names().size(), 5u);
    store->DBZAP();
    store->DBPACK();
    EXPECT_EQ(store->LASTREC(), 0);
    EXPECT_TRUE(store->eof());
}

}  // namespace
}  // namespace qor::store::testing
