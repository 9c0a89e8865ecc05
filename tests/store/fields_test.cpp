/*
 * Checks how values become the fixed-width text of a table's fields and how that text is read
 * back. The first two tests call formatNumber and decodeField directly and need no file. The
 * others go through the store: their fixture opens a table and appends one record, so a test can
 * assign to it at once. An assignment changes the record in memory, and moving or closing writes
 * it back, which is why some tests do so before they look at the file or open it again.
 */
#include <cmath>

#include "core/names.h"
#include "store/field_codec.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

TEST(NumberText, RoundsHalfAwayFromZeroAndRightAligns)
{
    // Rounding goes by the decimal number as written, not by its binary value: 1.005 is held as
    // slightly less than that, yet must give 1.01. A negative number that rounds to zero loses its
    // sign.
    struct Case {
        double value;
        int width;
        int decimals;
        // The width is tested after rounding and includes sign and point: 99999.995 becomes
        // 100000.00, nine characters for a field of eight, while -9999999 just fits.
        const char* stored;  // nullptr: does not fit
    } cases[] = {
        {12.125, 8, 2, "   12.13"},
        {-12.125, 8, 2, "  -12.13"},
        {1.005, 8, 2, "    1.01"},
        {2.675, 8, 2, "    2.68"},
        {0.5, 3, 0, "  1"},
        {-0.5, 3, 0, " -1"},
        {2.5, 3, 0, "  3"},
        {0, 8, 2, "    0.00"},
        {-0.001, 8, 2, "    0.00"},
        {0.05, 5, 2, " 0.05"},
        {99999.994, 8, 2, "99999.99"},
        {99999.995, 8, 2, nullptr},
        {1234567, 8, 2, nullptr},
        {-9999999, 8, 0, "-9999999"},
        {-99999999, 8, 0, nullptr},
        {123456789012345678.0, 20, 0, "  123456789012345680"},
        {1e300, 20, 2, nullptr},
    };
    for (const Case& c : cases) {
        const auto text = formatNumber(c.value, c.width, c.decimals);
        if (c.stored)
            EXPECT_EQ(text.value_or("<none>"), c.stored) << c.value;
        else
            EXPECT_FALSE(text.has_value()) << c.value << " gave " << text.value_or("");
    }
    // NaN has no stored form and gives no text, just like a number that is too wide.
    EXPECT_FALSE(formatNumber(std::nan(""), 10, 2).has_value());
}

TEST(StoredText, ReadsAsTheFieldTypeSays)
{
    const FieldInfo amount = N("AMOUNT", 8, 2);
    const FieldInfo count = N("COUNT", 6, 0);
    struct NumberCase {
        const char* stored;
        double value;
    } numbers[] = {{"   12.13", 12.13}, {"        ", 0}, {"  -3.00 ", -3}, {"********", 0}, {"+4.5    ", 4.5}};
    // Blanks and asterisks read as 0 instead of failing, and blanks on either side or a leading
    // plus are accepted.
    for (const auto& c : numbers)
        EXPECT_EQ(decodeField(amount, c.stored).number().value(), c.value) << c.stored;
    const Number n = decodeField(amount, "   12.13").number();
    // The width comes from the field, not from the digits: 8 less 2 decimals and the point leaves
    // 5. COUNT below has no decimals and so no point, which gives 6 even for 42.
    EXPECT_EQ(n.integerWidth(), 5);
    EXPECT_EQ(n.decimals(), 2);
    const Number whole = decodeField(count, "    42").number();
    EXPECT_EQ(whole.integerWidth(), 6);
    EXPECT_TRUE(whole.isWhole());

    for (const char* t : {"T", "t", "Y", "y"})
        EXPECT_EQ(decodeField(L("PAID"), t), Value(true)) << t;
    // Everything but T and Y in either case is false, including a blank and unknown letters; none
    // of it is an error.
    for (const char* f : {"F", "f", "N", " ", "?", "x"})
        EXPECT_EQ(decodeField(L("PAID"), f), Value(false)) << f;

    EXPECT_EQ(decodeField(D("DAY"), "20170925").date(), Date::fromParts(2017, 9, 25));
    EXPECT_TRUE(decodeField(D("DAY"), "        ").date().isEmpty());
}

class Fields : public StoreTest {
protected:
    void SetUp() override
    {
        makeTable("t.dbf", {C("NAME", 30), N("AMOUNT", 8, 2), D("DAY"), L("PAID"), C("CATSTORE", 10)});
        ASSERT_TRUE(store->DBUSEAREA("t"));
        store->DBAPPEND();
    }
};

TEST_F(Fields, CharacterFieldsCutAndPad)
{
    store->assignOfCurrent("NAME", std::string(40, 'x'));
    EXPECT_EQ(text("NAME"), std::string(30, 'x'));
    store->assignOfCurrent("CATSTORE", std::string("product"));
    EXPECT_EQ(text("CATSTORE"), "product   ");
    // The padding stays in the value that is read, so comparing with unpadded text relies on
    // textEquals ignoring it.
    EXPECT_TRUE(textEquals(text("CATSTORE"), "product"));
    store->assignOfCurrent("NAME", std::string("09/25/2017"));
    store->DBGOTO(1);
    EXPECT_EQ(text("NAME"), "09/25/2017" + std::string(20, ' '));
}

TEST_F(Fields, ValuesOfTheWrongKindAreDataTypeErrors)
{
    // Nothing is converted, even where the text would make a fitting number, date or logical, and
    // an empty Value is refused too.
    struct Case {
        const char* field;
        Value value;
    } cases[] = {
        {"NAME", Value(Number::whole(1))}, {"NAME", Value(Date())},    {"NAME", Value()},
        {"AMOUNT", std::string("12")},     {"AMOUNT", Value(true)},    {"DAY", std::string("20170925")},
        {"DAY", Value(Number::whole(1))},  {"PAID", std::string("T")}, {"PAID", Value(Number::whole(1))},
    };
    // Set first to show that the refused assignments, three of them to this same field, leave the
    // record as it was.
    store->assignOfCurrent("NAME", std::string("kept"));
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { store->assignOfCurrent(c.field, c.value); }),
                  std::string("Error DBFNTX/1020  Data type error: ") + c.field);
    EXPECT_EQ(text("NAME").substr(0, 4), "kept");
}

TEST_F(Fields, TooWideNumberLeavesThePreviousValueInMemoryAndOnDisk)
{
    store->assignOfCurrent("AMOUNT", Value(Number::decimal(12.5, 2)));
    store->DBGOTO(1);  // written back
    // Gives the close below something to write, so the record really is rewritten after the
    // refused number.
    store->assignOfCurrent("NAME", std::string("pending"));
    // With its two decimals 1234567 would need ten characters, and AMOUNT has eight.
    EXPECT_EQ(errorOf([&] { store->assignOfCurrent("AMOUNT", Value(Number::whole(1234567))); }),
              "Error DBFNTX/1021  Data width error: AMOUNT");
    EXPECT_EQ(number("AMOUNT"), 12.5);
    // The fatal stop closes every table: what reaches the file is the old
    // value, never "********".
    store->closeAll();
    const std::string bytes = readFile(folder / "t.dbf");
    EXPECT_EQ(bytes.find("********"), std::string::npos);
    EXPECT_NE(bytes.find("   12.50"), std::string::npos);
    EXPECT_NE(bytes.find("pending"), std::string::npos);
}

TEST_F(Fields, ValuesRoundTripThroughTheFile)
{
    store->assignOfCurrent("NAME", std::string("Smith"));
    store->assignOfCurrent("AMOUNT", Value(Number::decimal(-3.456, 3)));
    store->assignOfCurrent("DAY", Value(Date::fromParts(2017, 9, 25)));
    store->assignOfCurrent("PAID", Value(true));
    store->closeAll();
    // A second set of work areas has to read the values from the file, not from the first one's
    // memory. The close before it releases the table.
    WorkAreas again(folder.path());
    ASSERT_TRUE(again.DBUSEAREA("t.dbf"));
    EXPECT_EQ(again.fieldOfCurrent("NAME").text(), "Smith" + std::string(25, ' '));
    // Three decimals were assigned but the field keeps two, so -3.456 comes back rounded.
    EXPECT_EQ(again.fieldOfCurrent("AMOUNT").number().value(), -3.46);
    EXPECT_EQ(again.fieldOfCurrent("DAY").date(), Date::fromParts(2017, 9, 25));
    EXPECT_EQ(again.fieldOfCurrent("PAID"), Value(true));
}

}  // namespace
}  // namespace qor::store::testing
