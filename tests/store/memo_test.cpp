/*
 * Writes memo texts of several lengths, closes the table and reads them back through a second
 * WorkAreas, so the final comparison rests on the files and not on pending values. The same steps
 * run for both memo formats, which differ in the bytes a text may hold.
 */
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

class Memo : public StoreTest, public ::testing::WithParamInterface<MemoKind> {};

TEST_P(Memo, TextsOfAnyLengthRoundTrip)
{
    makeTable("m.dbf", {C("NAME", 5), M("NOTE"), M("OTHER")}, GetParam());
    ASSERT_TRUE(store->DBUSEAREA("m"));
    // With 512-byte Dbt blocks, 511 characters leave one byte of the block for an end mark and 512
    // leave none; 3000 spans several blocks.
    const std::vector<std::string> texts = {
        "",
        "one line",
        "line one\r\nline two\r\nline three",
        std::string(511, 'a'),
        std::string(512, 'b'),
        std::string(3000, 'c'),
    };
    for (const auto& t : texts) {
        store->DBAPPEND();
        store->assignOfCurrent("NOTE", t);
        store->assignOfCurrent("OTHER", "other " + t.substr(0, 5));
        EXPECT_EQ(text("NOTE"), t);  // pending, seen at once
    }
    // The sixth record is still current, so this replaces its 3000-character text, and the loop
    // below expects "replaced" at i = 5.
    store->assignOfCurrent("NOTE", std::string("replaced"));
    store->closeAll();
    WorkAreas again(folder.path());
    ASSERT_TRUE(again.DBUSEAREA("m"));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        again.DBGOTO(static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(again.fieldOfCurrent("NOTE").text(), i + 1 == texts.size() ? "replaced" : texts[i]) << i;
        EXPECT_EQ(again.fieldOfCurrent("OTHER").text(), "other " + texts[i].substr(0, 5)) << i;
    }
    EXPECT_EQ(errorOf([&] { again.assignOfCurrent("NOTE", Value(Number::whole(1))); }),
              "Error DBFNTX/1020  Data type error: NOTE");
    // 0x1A ends a dBASE III memo text; FoxPro memos hold any byte.
    const std::string withEnd = std::string("before\x1a") + "after";
    // An empty string from errorOf means that nothing was thrown.
    EXPECT_EQ(errorOf([&] { again.assignOfCurrent("NOTE", withEnd); }),
              GetParam() == MemoKind::Dbt ? "Error DBFNTX/1020  Data type error: NOTE" : "");
    if (GetParam() == MemoKind::Fpt) {
        again.DBGOTO(again.RECNO());  // written back and read again
        EXPECT_EQ(again.fieldOfCurrent("NOTE").text(), withEnd);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, Memo, ::testing::Values(MemoKind::Dbt, MemoKind::Fpt));

}  // namespace
}  // namespace qor::store::testing
