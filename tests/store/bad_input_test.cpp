/*
 * Damages a small table and its memo file byte by byte and checks that the store answers with its
 * corruption error instead of reading on. SetUp writes a sound two-record table and keeps its
 * bytes in `good`; the tests patch or cut copies of these, put them back on the disk and open them
 * with new work areas. Damage to the table's layout or a memo file's header is refused at opening,
 * while a bad memo pointer or text length shows only when the field is read.
 */
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

// The file header, one 32-byte descriptor per field and the terminator byte: 129 bytes.
constexpr std::size_t kHeader = 32 + 3 * 32 + 1;  // three fields
// The deletion mark, then NAME, AMOUNT and the memo pointer: 29 bytes.
constexpr std::size_t kRecord = 1 + 10 + 8 + 10;

class BadInput : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("t.dbf", {C("NAME", 10), N("AMOUNT", 8, 2), M("NOTE")}, MemoKind::Dbt);
        ASSERT_TRUE(store->DBUSEAREA("t"));
        for (const char* name : {"Smith", "Adams"}) {
            store->DBAPPEND();
            store->assignOfCurrent("NAME", std::string(name));
            store->assignOfCurrent("NOTE", std::string("memo of ") + name);
        }
        // Closed before the read, so that `good` holds the final count and the end mark: 129 + 2 *
        // 29 + 1 = 188 bytes.
        store->closeAll();
        good = readFile(folder / "t.dbf");
        ASSERT_EQ(good.size(), kHeader + 2 * kRecord + 1);
    }
    // Replaces only the table, so the memo file from SetUp stays beside it. An empty result means
    // that no error was raised.
    std::string openError(const std::string& bytes)
    {
        writeFile(folder / "t.dbf", bytes);
        WorkAreas fresh(folder.path());
        return errorOf([&] { fresh.DBUSEAREA("t"); });
    }
    // Overwrites without inserting: the size and all later offsets stay as they were.
    std::string with(std::size_t at, std::string_view patch) const
    {
        std::string bytes = good;
        bytes.replace(at, patch.size(), patch);
        return bytes;
    }
    std::string good;
    const std::string corrupt = "Error DBFNTX/1012  Corruption detected: t.dbf";
};

TEST_F(BadInput, TruncatedAnywhereBeforeTheLastRecordIsCorrupt)
{
    for (std::size_t size = 0; size < kHeader + 2 * kRecord; ++size)
        EXPECT_EQ(openError(good.substr(0, size)), corrupt) << "cut at " << size;
    // 187 bytes hold both records whole; one byte less is the last cut refused above.
    EXPECT_EQ(openError(good.substr(0, kHeader + 2 * kRecord)), "");  // without the end mark
}

TEST_F(BadInput, DamagedHeadersAreCorrupt)
{
    // Numbers are stored low byte first: header length 129 at offset 8, so 0x80 is one short, and
    // record length 29 at offset 10, so 0x1e is one more. Patches containing a zero byte give
    // their length, since a plain literal would end there.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 0x04", with(0, "\x04")},
        {"version 0x30 (Visual FoxPro)", with(0, "\x30")},
        {"header length short by one", with(8, std::string("\x80\0", 2))},
        {"header length past the file", with(8, std::string("\xff\x7f", 2))},
        {"header length zero", with(8, std::string("\0\0", 2))},
        {"record length one more", with(10, std::string("\x1e\0", 2))},
        {"record length one less", with(10, std::string("\x1c\0", 2))},
        {"record count larger than the file", with(4, std::string("\x03\0\0\0", 4))},
        {"record count huge", with(4, "\xff\xff\xff\xff")},
        {"terminator missing", with(kHeader - 1, " ")},
        {"unknown field type", with(32 + 11, "X")},
        {"numeric width zero", with(64 + 16, std::string("\0", 1))},
        {"numeric decimals too many", with(64 + 17, "\x08")},
        {"memo width not 10", with(96 + 16, "\x09")},
        {"empty field name", with(32, std::string("\0", 1))},
        {"duplicate field name", with(64, std::string("NAME\0\0", 6))},
        {"memo field in a table without memo", with(0, "\x03")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openError(c.bytes), corrupt) << c.what;
}

TEST_F(BadInput, LongerFileThanTheCountIsReadAsTheCount)
{
    // An append whose record reached the file but whose count did not.
    EXPECT_EQ(openError(good.substr(0, good.size() - 1) + std::string(kRecord, 'x') + "\x1a"), "");
    WorkAreas fresh(folder.path());
    ASSERT_TRUE(fresh.DBUSEAREA("t"));
    EXPECT_EQ(fresh.LASTREC(), 2);
    fresh.DBAPPEND();
    fresh.assignOfCurrent("NAME", std::string("Brown"));
    fresh.closeAll();
    // 217 bytes: the new record took the place of the uncounted one. Keeping both would make 246.
    EXPECT_EQ(readFile(folder / "t.dbf").size(), kHeader + 3 * kRecord + 1);
}

TEST_F(BadInput, MemoPointersPastTheMemoFileAreCorrupt)
{
    // The first record's memo pointer, at offset 148, after the deletion mark, NAME and AMOUNT.
    // Each pointer below fills its ten characters exactly.
    const std::size_t notePointer = kHeader + 1 + 10 + 8;
    struct Case {
        const char* what;
        std::string pointer;
    } cases[] = {
        {"block past the end", "       999"},
        {"block 4294967295", "4294967295"},
        {"not a number", "    12abc "},
    };
    for (const auto& c : cases) {
        writeFile(folder / "t.dbf", with(notePointer, c.pointer));
        WorkAreas fresh(folder.path());
        ASSERT_TRUE(fresh.DBUSEAREA("t")) << c.what;
        EXPECT_EQ(fresh.fieldOfCurrent("NAME").text(), "Smith     ");
        const std::string message = errorOf([&] { fresh.fieldOfCurrent("NOTE"); });
        // Either file may be named as the damaged one.
        EXPECT_TRUE(message == "Error DBFNTX/1012  Corruption detected: t.dbt" || message == corrupt)
            << c.what << ": " << message;
    }
}

TEST_F(BadInput, DamagedFoxProMemoBlocks)
{
    makeTable("f.dbf", {C("NAME", 5), M("NOTE")}, MemoKind::Fpt);
    {
        WorkAreas w(folder.path());
        ASSERT_TRUE(w.DBUSEAREA("f"));
        w.DBAPPEND();
        w.assignOfCurrent("NOTE", std::string("hello"));
    }
    std::string memo = readFile(folder / "f.fpt");
    ASSERT_EQ(memo.size(), 512u + 64u);
    // The length is stored high byte first after the block's four type bytes, and here claims
    // 2147483647 bytes in a 64-byte block.
    memo.replace(512 + 4, 4, "\x7f\xff\xff\xff");  // a text length far past the end
    writeFile(folder / "f.fpt", memo);
    WorkAreas w(folder.path());
    ASSERT_TRUE(w.DBUSEAREA("f"));
    EXPECT_EQ(errorOf([&] { w.fieldOfCurrent("NOTE"); }), "Error DBFNTX/1012  Corruption detected: f.fpt");
    // Closed so that the next opening reads the changed memo header.
    w.DBCLOSEAREA();
    memo.replace(6, 2, std::string("\0\0", 2));  // block size 0
    writeFile(folder / "f.fpt", memo);
    EXPECT_EQ(errorOf([&] { w.DBUSEAREA("f"); }), "Error DBFNTX/1012  Corruption detected: f.fpt");
    writeFile(folder / "f.fpt", memo.substr(0, 100));  // header cut short
    EXPECT_EQ(errorOf([&] { w.DBUSEAREA("f"); }), "Error DBFNTX/1012  Corruption detected: f.fpt");
}

}  // namespace
}  // namespace qor::store::testing
