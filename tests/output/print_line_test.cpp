/*
 * Compares, byte for byte, what QOUT and QQOUT leave in console() and how the settings shape it.
 * Items are formatted by the number and date rules that SET and SETCENTURY choose, then joined
 * with one blank. A setter returns the value it replaces, so one call both changes and checks
 * state. Statement order therefore matters where a test shares the fixture's output; the table
 * tests build a new one per case.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "output/text_output.h"
#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::TempFolder;

const Date kSep25 = Date::fromParts(2017, 9, 25);

std::string blanks(int n)
{
    // n must not be negative: the cast would turn it into a huge length.
    return std::string(static_cast<std::size_t>(n), ' ');
}

// A fresh output with the console kept, set up as start-up leaves it.
class PrintLines : public ::testing::Test {
protected:
    PrintLines() : out(folder.path(), Clock(Moment{kSep25, 14 * 3600 + 5 * 60}), Environment::fixed({}))
    {
        out.keepConsole(true);
    }
    void startUp()
    {
        out.SET(2, Value("on"));
        out.SET(3, Value(Number::whole(2)));
        out.SETCENTURY(Value("on"));
    }

    // Declared before out because members are built in this order and out's constructor takes
    // folder.path().
    TempFolder folder;
    TextOutput out;
};

TEST_F(PrintLines, ItemsOfAReceiptLine)
{
    startUp();
    const Value name("Mouse" + blanks(25));             // a C30 field
    const Value price(Number::fromField(12.5, 10, 2));  // N10.2
    const Value quantity(Number::fromField(3, 5, 0));   // N5.0
    out.QOUT({Value(blanks(6)), name, price, quantity});
    // The price fills its width of 10 with 5 blanks and 5 characters. The quantity comes from a
    // field 5 wide without decimals, but two fixed decimals widen it to 5 + 1 + 2 = 8, so 3.00
    // gets 4 blanks.
    EXPECT_EQ(out.console(),
              "\r\n" + blanks(6) + " " + "Mouse" + blanks(25) + " " + blanks(5) + "12.50" + " " + blanks(4) + "3.00");
}

TEST_F(PrintLines, LineBreakComesFirstAndEmptyCallsWriteLittle)
{
    struct Case {
        const char* what;
        std::function<void(TextOutput&)> write;
        std::string expected;
    } cases[] = {
        {"QOUT with the single item \"\"", [](TextOutput& o) { o.QOUT({Value("")}); }, "\r\n"},
        {"QOUT with no items", [](TextOutput& o) { o.QOUT(); }, "\r\n"},
        {"QQOUT with no items", [](TextOutput& o) { o.QQOUT(); }, ""},
        {"QQOUT joins with one blank",
         [](TextOutput& o) {
             o.QQOUT({Value("a"), Value("b")});
         },
         "a b"},
        {"two lines", [](TextOutput& o) { o.QOUT({Value("a")}), o.QOUT({Value("b")}); }, "\r\na\r\nb"},
        {"logical, nil and date items",
         [](TextOutput& o) {
             // startUp() is not run on this output, so the year has two digits. The empty date
             // keeps its slashes, with blanks for digits.
             o.QOUT({Value(true), Value(false), Value(), Value(kSep25), Value(Date())});
         },
         "\r\n.T. .F. NIL 09/25/17   /  /  "},
        {"numbers with own decimals while fixed is off",
         [](TextOutput& o) { o.QOUT({Value(Number::withWidth(0.625, 10, 4, false))}); }, "\r\n" + blanks(9) + "0.6250"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextOutput fresh(folder.path(), Clock(), Environment::fixed({}));
        fresh.keepConsole(true);
        c.write(fresh);
        EXPECT_EQ(fresh.console(), c.expected);
    }
}

TEST_F(PrintLines, DisplaySettingsChangeTheItems)
{
    // The point and the decimals come on top of the width of 10: 10 + 1 + 4 = 15 here, 13 with two
    // fixed decimals and 14 with three.
    const Value gst(Number::withWidth(0.625, 10, 4, false));
    EXPECT_EQ(out.itemText(gst), blanks(9) + "0.6250");
    EXPECT_EQ(out.SET(2, Value("ON")), Value(false));
    EXPECT_EQ(out.itemText(gst), blanks(9) + "0.63");
    EXPECT_EQ(out.SET(3, Value(Number::whole(3))), Value(Number::whole(2)));
    EXPECT_EQ(out.itemText(gst), blanks(9) + "0.625");
    out.SET(3, Value(Number::whole(-1)));  // ignored
    EXPECT_EQ(out.fixedDecimals(), 3);
    EXPECT_EQ(out.SET(2, Value("off")), Value(true));
    EXPECT_EQ(out.fixedDecimals(), std::nullopt);

    EXPECT_EQ(out.itemText(Value(kSep25)), "09/25/17");
    EXPECT_EQ(out.SETCENTURY(Value("on")), Value(false));
    EXPECT_EQ(out.itemText(Value(kSep25)), "09/25/2017");
    EXPECT_EQ(out.DTOC(Value(Date())), "  /  /    ");
    EXPECT_EQ(out.CTOD(Value("09/25/2017")), kSep25);
    EXPECT_EQ(out.DATE(), kSep25);
    EXPECT_EQ(out.TIME().substr(0, 6), "14:05:");
}

TEST_F(PrintLines, OnOffTextsFollowTheSettingRules)
{
    // Text counts by its beginning, in either case: ONWARD switches on, while "of", " on" and
    // "yes" change nothing. A logical sets the state directly; a number or NIL leaves it.
    struct Case {
        Value value;
        bool start;
        bool after;
    } cases[] = {
        {Value("on"), false, true},  {Value("On"), false, true},   {Value("ONWARD"), false, true},
        {Value("off"), true, false}, {Value("OfF "), true, false}, {Value("of"), true, true},
        {Value("o"), false, false},  {Value(" on"), false, false}, {Value("yes"), false, false},
        {Value(true), false, true},  {Value(false), true, false},  {Value(Number::whole(1)), false, false},
        {Value(), true, true},
    };
    for (const int id : {2, 18, 23}) {
        for (const auto& c : cases) {
            TextOutput o(folder.path(), Clock(), Environment::fixed({}));
            o.SET(id, Value(c.start));
            // The earlier state comes back even when the new value is ignored; the NIL call that
            // follows reads the state without changing it.
            EXPECT_EQ(o.SET(id, c.value), Value(c.start));
            EXPECT_EQ(o.SET(id, Value()), Value(c.after)) << "id " << id << " value type " << c.value.typeLetter();
            o.SET(23, Value(false));  // no print job at the end
        }
    }
}

TEST_F(PrintLines, SetOfAnotherIdIsAProgrammingError)
{
    // The record listing test sets id 11 on the work areas; here it throws instead of being
    // ignored.
    EXPECT_THROW(out.SET(11, Value("on")), RuntimeError);
}

}  // namespace
}  // namespace qor::output
