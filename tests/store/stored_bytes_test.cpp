// The stored bytes of a field, as a report scan reads them without
// decoding: pending changes visible, blanks at the end position, nothing for
// an empty area, a memo's pointer rather than its text.
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class StoredBytes : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("t.dbf", {C("NAME", 12), N("AMOUNT", 8, 2), D("DAY"), M("NOTE")}, MemoKind::Dbt);
        ASSERT_TRUE(store->DBUSEAREA("t"));
        store->DBAPPEND();
        store->assignOfCurrent("NAME", Value("Smith"));
        store->assignOfCurrent("AMOUNT", Value(Number::decimal(12.5, 2)));
        store->assignOfCurrent("DAY", Value(Date::fromParts(2017, 9, 25)));
        store->assignOfCurrent("NOTE", Value("first line\r\nsecond"));
    }
    std::string_view bytes(const char* field) { return area().storedBytes(area().fieldIndex(field)); }
    WorkArea& area() { return store->current(); }
};

TEST_F(StoredBytes, ShowPendingChangesAsTheFileWillHoldThem)
{
    EXPECT_EQ(bytes("NAME"), "Smith       ");
    EXPECT_EQ(bytes("AMOUNT"), "   12.50");
    EXPECT_EQ(bytes("DAY"), "20170925");
    EXPECT_EQ(bytes("NOTE"), "          ");  // the text reaches the memo file at write-back
}

TEST_F(StoredBytes, AgreeWithTheDecodedValueAfterReopening)
{
    store->closeAll();
    ASSERT_TRUE(store->DBUSEAREA("t"));
    EXPECT_EQ(bytes("NAME"), "Smith       ");
    EXPECT_EQ(bytes("DAY"), "20170925");
    EXPECT_EQ(Date::fromStored(bytes("DAY")), store->fieldOfCurrent("DAY").date());
    EXPECT_EQ(bytes("NOTE"), "         1");  // the memo's first block after the header block
}

TEST_F(StoredBytes, AreBlanksAtTheEndAndNothingInAnEmptyArea)
{
    store->DBSKIP(1);
    ASSERT_TRUE(store->eof());
    EXPECT_EQ(bytes("NAME"), std::string(12, ' '));
    EXPECT_EQ(bytes("DAY"), std::string(8, ' '));
    EXPECT_EQ(store->area(5).storedBytes(0), "");
    EXPECT_NE(errorOf([&] { area().storedBytes(4); }), "");
}

TEST_F(StoredBytes, OfAnyRecordLeaveTheAreaWhereItIs)
{
    for (const char* name : {"Adams", "Jones"}) {
        store->DBAPPEND();
        store->assignOfCurrent("NAME", Value(name));
    }
    store->DBGOTO(2);
    store->assignOfCurrent("NAME", Value("Brown"));  // pending, not yet written back
    const int name = area().fieldIndex("NAME");
    EXPECT_EQ(area().storedBytesAt(1, name), "Smith       ");
    EXPECT_EQ(area().storedBytesAt(2, name), "Brown       ");
    EXPECT_EQ(area().storedBytesAt(3, name), "Jones       ");
    EXPECT_EQ(area().storedBytesAt(4, name), std::string(12, ' '));
    EXPECT_EQ(area().storedBytesAt(0, name), std::string(12, ' '));
    EXPECT_EQ(store->RECNO(), 2);
    EXPECT_EQ(text("NAME"), "Brown       ");
}

}  // namespace
}  // namespace qor::store::testing
