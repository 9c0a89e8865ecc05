/*
 * Lists a small hand-made table to a printer job and compares the resulting bytes. The fixture
 * writes listing.dbf for each test; listing() opens it in a work area, hides deleted records if
 * asked, runs DBLIST with code blocks that read the current record, and returns the job file.
 * listed() builds the expected bytes of one record, so a test joins those of the records it
 * expects, in order.
 */
#include "output/record_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::readFile;
using testing::TempFolder;

struct Row {
    bool deleted;
    std::string name;   // C10
    std::string note;   // C20
    std::string price;  // N8.2, as stored
};

// A dBASE III table NAME C10, NOTE C20, PRICE N8.2 written byte by byte, so
// the listing is checked against a file made without the store.
void writeTable(const std::filesystem::path& file, const std::vector<Row>& rows)
{
    // One byte for the deletion mark and then the fields, 39 in all. The header is 32 + 96 + 1 =
    // 129 bytes.
    const int recordLength = 1 + 10 + 20 + 8;
    const int headerLength = 32 + 3 * 32 + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 117;
    bytes[2] = 9;
    bytes[3] = 25;
    const auto count = static_cast<std::uint32_t>(rows.size());
    // The record count is stored low byte first: 3 rows give 3, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength);
    struct FieldSpec {
        const char* name;
        char type;
        int width, decimals;
    } fields[] = {{"NAME", 'C', 10, 0}, {"NOTE", 'C', 20, 0}, {"PRICE", 'N', 8, 2}};
    for (const auto& f : fields) {
        // A field descriptor is 32 bytes, zero-filled, with the name in front. Names of up to 10
        // characters leave a zero before the type at offset 11.
        std::string d(32, '\0');
        d.replace(0, std::strlen(f.name), f.name);
        d[11] = f.type;
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        bytes += d;
    }
    bytes += '\x0D';
    // s must fit into w: the subtraction is unsigned and would wrap to a huge count.
    auto padded = [](std::string s, std::size_t w, bool right) {
        return right ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
    };
    for (const auto& r : rows)
        bytes +=
            (r.deleted ? "*" : " ") + padded(r.name, 10, false) + padded(r.note, 20, false) + padded(r.price, 8, true);
    bytes += '\x1A';
    std::ofstream(file, std::ios::binary) << bytes;
}

class RecordListing : public ::testing::Test {
protected:
    RecordListing()
    {
        writeTable(folder / "listing.dbf", {{false, "Smith", "new drive", "12.50"},
                                            {true, "Jones", "cancelled", "3.00"},
                                            {false, "Lee", "line one\r\nline two", "0.63"}});
    }
    std::string listing(bool filterDeleted)
    {
        store::WorkAreas areas(folder.path());
        areas.DBSELECTAREA(9);
        EXPECT_TRUE(areas.DBUSEAREA("listing.dbf"));
        if (filterDeleted)
            areas.SET(11, Value("on"));
        areas.DBGOBOTTOM();  // the listing starts from the first record regardless
        TextOutput out(folder.path(), Clock(Moment{Date::fromParts(2017, 9, 25), 9 * 3600}), Environment::fixed({}));
        out.SET(2, Value("on"));
        out.SET(24, Value("lpt2"));
        // Each block looks up its field when it is called, so its value follows the record DBLIST
        // stands on. The blocks hold areas by reference and must not outlive it.
        const CodeBlock blocks[] = {
            [&] { return areas.fieldOfCurrent("NAME"); },
            [&] { return areas.fieldOfCurrent("NOTE"); },
            [&] { return areas.fieldOfCurrent("PRICE"); },
        };
        DBLIST(out, areas, false, blocks, true, true);
        // Nothing in this function turns printing on; DBLIST does so for its own run, and its
        // switch-off delivers the job that is read next.
        EXPECT_FALSE(out.printerOn());  // put back
        return readFile(folder / "printer/LPT2/20170925-090000-1.prn");
    }

    TempFolder folder;
};

// The bytes one record gives: a line break, the number right-aligned in 7,
// a blank, the mark, then each value followed by a blank.
std::string listed(int recno, char mark, std::string name, std::string note, std::string price)
{
    const std::string number = std::to_string(recno);
    name.resize(10, ' ');
    note.resize(20, ' ');
    price.insert(0, 8 - price.size(), ' ');  // N8.2 with fixed decimals 2: 5 + 3 wide
    return "\r\n" + std::string(7 - number.size(), ' ') + number + " " + mark + name + " " + note + " " + price + " ";
}

TEST_F(RecordListing, EveryRecordWithNumberMarkAndValuesEachFollowedByABlank)
{
    EXPECT_EQ(listing(false), listed(1, ' ', "Smith", "new drive", "12.50") +
                                  listed(2, '*', "Jones", "cancelled", "3.00") +
                                  listed(3, ' ', "Lee", "line one\r\nline two", "0.63"));
}

TEST_F(RecordListing, DeletedFilterLeavesMarkedRecordsOut)
{
    // The last record keeps number 3: the listing prints record numbers, not a running count.
    EXPECT_EQ(listing(true),
              listed(1, ' ', "Smith", "new drive", "12.50") + listed(3, ' ', "Lee", "line one\r\nline two", "0.63"));
}

}  // namespace
}  // namespace qor::output
