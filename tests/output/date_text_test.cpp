/*
 * Checks how dates become text and text becomes dates under a DateFormat, and how the date
 * functions treat empty dates, wrong argument types and the clock. The format is passed in by the
 * caller, so the tests choose between its starting state and the state after setCentury(true).
 * Most checks are tables of input and expected text; number results go through numberText, which
 * also pins the width that each function gives its result.
 */
#include "output/date_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/error.h"
#include "output/number_text.h"

namespace qor::output {
namespace {

const Date kSep25 = Date::fromParts(2017, 9, 25);

// The format with four-digit years, as opposed to a plain DateFormat, which starts with two.
DateFormat afterStartUp()
{
    DateFormat f;
    f.setCentury(true);
    return f;
}

TEST(DateText, FormatBeforeAndAfterCentury)
{
    DateFormat f;
    EXPECT_EQ(f.text(), "mm/dd/yy");
    EXPECT_FALSE(f.century());
    EXPECT_EQ(f.dateText(kSep25), "09/25/17");
    f.setCentury(true);
    // Setting the century rewrites the picture in capitals, and switching it off again keeps them:
    // the lower-case text belongs to the starting state alone.
    EXPECT_EQ(f.text(), "MM/DD/YYYY");
    EXPECT_TRUE(f.century());
    EXPECT_EQ(f.dateText(kSep25), "09/25/2017");
    // A second call must not lengthen the year part any further.
    f.setCentury(true);
    EXPECT_EQ(f.text(), "MM/DD/YYYY");
    f.setCentury(false);
    EXPECT_EQ(f.text(), "MM/DD/YY");
    EXPECT_EQ(f.dateText(Date::fromParts(2005, 1, 5)), "01/05/05");
}

TEST(DateText, DtocCases)
{
    const DateFormat f = afterStartUp();
    struct Case {
        Date date;
        const char* text;
    } cases[] = {
        {kSep25, "09/25/2017"},
        {Date::fromParts(2017, 1, 5), "01/05/2017"},
        {Date::fromParts(999, 12, 31), "12/31/0999"},
        {Date(), "  /  /    "},
    };
    // An empty date keeps the separators and leaves blanks for the digits, so its text is as wide
    // as that of a real date: ten columns here, eight with the two-digit year below.
    for (const auto& c : cases)
        EXPECT_EQ(DTOC(Value(c.date), f), c.text);
    EXPECT_EQ(DTOC(Value(Date()), DateFormat()), "  /  /  ");
}

TEST(DateText, CtodCases)
{
    const DateFormat f = afterStartUp();
    struct Case {
        const char* text;
        Date date;
    } cases[] = {
        {"09/25/2017", kSep25},
        {"9/25/2017", kSep25},
        {"09-25-2017", kSep25},
        {" 09.25.2017 ", kSep25},
        {"09/25/17", Date::fromParts(1917, 9, 25)},
        {"09/25/5", Date::fromParts(1905, 9, 25)},
        {"  /  /  ", Date()},
        {"  /  /    ", Date()},
        {"", Date()},
        {"02/30/2017", Date()},
        {"13/01/2017", Date()},
        {"09/25", Date()},
        {"09/25/99999999999999999999", Date()},
        {"02/29/2016", Date::fromParts(2016, 2, 29)},
    };
    // Separators in the text need not match the format's, and outer blanks are ignored. A short
    // year counts from 1900: 17 gives 1917 and 5 gives 1905. Impossible days, missing parts and a
    // year too long for an integer give the empty date instead of an error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTOD(Value(c.text), f), c.date);
    }
    // The format decides the order of the parts.
    EXPECT_EQ(DateFormat("dd.mm.yyyy").parse("25.09.2017"), kSep25);
    // The round trip holds because the format has four-digit years; with two digits, 2017 would
    // come back as 1917.
    EXPECT_EQ(CTOD(Value(DTOC(Value(kSep25), f)), f), kSep25);
}

TEST(DateText, PartsOfADate)
{
    EXPECT_EQ(CMONTH(Value(kSep25)), "September");
    EXPECT_EQ(CMONTH(Value(Date::fromParts(2017, 1, 1))), "January");
    EXPECT_EQ(CMONTH(Value(Date::fromParts(2017, 12, 1))), "December");
    EXPECT_EQ(CMONTH(Value(Date())), "");

    // The leading blanks come from the width each function attaches to its result: five columns
    // for a year, three for a month or a day.
    EXPECT_EQ(numberText(YEAR(Value(kSep25))), " 2017");
    EXPECT_EQ(numberText(MONTH(Value(kSep25))), "  9");
    EXPECT_EQ(numberText(DAY(Value(kSep25))), " 25");
    EXPECT_EQ(numberText(DAY(Value(Date::fromParts(2017, 9, 5)))), "  5");
    // An empty date has no parts, and the functions answer 0 for it without raising an error.
    EXPECT_EQ(YEAR(Value(Date())).value(), 0);
    EXPECT_EQ(MONTH(Value(Date())).value(), 0);
    EXPECT_EQ(DAY(Value(Date())).value(), 0);
    EXPECT_TRUE(DAY(Value(kSep25)).isWhole());
}

TEST(DateText, ArgumentErrorsNameTheCall)
{
    const DateFormat f;
    const Value text("09/25/2017");
    const Value date(kSep25);
    struct Case {
        const char* expected;
        std::function<void()> call;
    } cases[] = {
        {"Error BASE/1118  Argument error: DTOC", [&] { DTOC(text, f); }},
        {"Error BASE/1119  Argument error: CTOD", [&] { CTOD(date, f); }},
        {"Error BASE/1116  Argument error: CMONTH", [&] { CMONTH(text); }},
        {"Error BASE/1112  Argument error: YEAR", [&] { YEAR(Value()); }},
        {"Error BASE/1113  Argument error: MONTH", [&] { MONTH(Value(Number::whole(9))); }},
        {"Error BASE/1114  Argument error: DAY", [&] { DAY(Value(true)); }},
    };
    // Each call gets a value of the wrong type and must raise an error with its own number and
    // name; the lambdas delay the call until it is inside the try.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error, expected " << c.expected;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.message(), c.expected);
        }
    }
}

TEST(DateText, DateAndTimeReadTheClock)
{
    const Clock clock(Moment{kSep25, 14 * 3600 + 5 * 60});
    EXPECT_EQ(DATE(clock), kSep25);
    const std::string time = TIME(clock);
    // An assertion that ends the test, because the substr below is meaningful just for a text of
    // the form hh:mm:ss.
    ASSERT_EQ(time.size(), 8u);
    EXPECT_EQ(time.substr(0, 6), "14:05:");  // the clock runs on from its start
    EXPECT_EQ(TIME(Clock(Moment{kSep25, 9 * 3600 + 7})), "09:00:07");
}

}  // namespace
}  // namespace qor::output
