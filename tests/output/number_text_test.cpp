/*
 * Pins the text form of numbers: width, decimals, rounding and the stars that replace a number too
 * wide for its place. A Number carries its own width and decimals, which numberText uses unless
 * the caller passes others, while numberItemText can take a fixed count of decimals. Tables of
 * hand-worked cases come first. At the end a second, independent calculation on integers is
 * compared with numberText over many generated values, half of them chosen close to rounding
 * halves.
 */
#include "output/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/error.h"

namespace qor::output {
namespace {

std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The constants below build on one another in order, so that the widths and decimals of the sums
// come from the arithmetic operators and not from the test.
const Number kPrice = Number::fromField(12.5, 10, 2);  // N10.2: own width 7, 2 decimals
const Number kQuantity = Number::fromField(3, 5, 0);   // N5.0: own width 5, whole
const Number kZero = Number::whole(0);
const Number kTotal = kZero + kPrice;                           // 12.5, 10 / 2
const Number kGst = kZero + Number::decimal(0.05, 2) * kTotal;  // 0.625, 10 / 4

struct TextCase {
    const char* what;
    std::string actual;
    std::string expected;
};

// Uses EXPECT, so one wrong row does not hide the rows after it. The texts have been computed by
// the time the list arrives here.
void expectAll(const std::vector<TextCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(NumberText, WorkedExamplesOfTheShop)
{
    const Number grandTotal = Number::withWidth(13.125, 10, 4, false);
    const Number year = Number::withWidth(2017, 5, 0, true);
    const Number day25 = Number::withWidth(25, 3, 0, true);
    const Number day5 = Number::withWidth(5, 3, 0, true);
    const int fixed = 2;
    // The total width is the own width plus a point and the decimals. The total 12.5 with 10 / 2
    // takes 10 + 1 + 2 = 13 columns, eight blanks and "12.50". The price field takes 7 + 1 + 2 =
    // 10 and the quantity, with fixed 2, takes 5 + 1 + 2 = 8. With no decimals the point goes as
    // well, so the price then takes 7.
    expectAll({
        {"STR of 0 + price", numberText(kTotal), blanks(8) + "12.50"},
        {"STR of the GST of that total", numberText(kGst), blanks(9) + "0.6250"},
        {"STR of total + GST + PST", numberText(grandTotal), blanks(8) + "13.1250"},
        {"STR of a sum that stayed whole", numberText(kZero + kZero), blanks(9) + "0"},
        {"STR(YEAR(DATE()))", numberText(year), " 2017"},
        {"STR(DAY()) on the 25th", numberText(day25), " 25"},
        {"STR(DAY()) on the 5th", numberText(day5), "  5"},
        {"STR(DAY(), 10, 0)", numberText(day25, 10, 0), blanks(8) + "25"},
        {"item: price field, fixed 2", numberItemText(kPrice, fixed), blanks(5) + "12.50"},
        {"item: quantity field, fixed 2", numberItemText(kQuantity, fixed), blanks(4) + "3.00"},
        {"item: computed 0.625, fixed 2", numberItemText(kGst, fixed), blanks(9) + "0.63"},
        {"item: without fixed decimals, own decimals", numberItemText(kGst, std::nullopt), blanks(9) + "0.6250"},
        {"item: fixed 0 decimals", numberItemText(kPrice, 0), blanks(5) + "13"},
        {"item: whole 0 with fixed 2", numberItemText(kZero, fixed), blanks(9) + "0.00"},
    });
}

TEST(NumberText, RoundsHalvesAwayFromZeroOnTheDecimalDigits)
{
    // The 10 and 4 given to the number have no influence here, since width and decimals are both
    // passed.
    auto str = [](double v, int width, int decimals) {
        return numberText(Number::withWidth(v, 10, 4, false), width, decimals);
    };
    // The value is first reduced to 16 significant digits and then rounded, halves away from zero.
    // 1.005 is stored slightly below the half, but its 16 digits read 1.005000000000000, so it
    // becomes 1.01. Digits past the sixteenth are printed as zeros.
    expectAll({
        {"0.625 to two places", str(0.625, 6, 2), "  0.63"},
        {"12.125 to two places", str(12.125, 6, 2), " 12.13"},
        {"1.005 (binary just below) to two places", str(1.005, 6, 2), "  1.01"},
        {"-1.005 to two places", str(-1.005, 6, 2), " -1.01"},
        {"2.675 to two places", str(2.675, 6, 2), "  2.68"},
        {"1.45 to one place", str(1.45, 4, 1), " 1.5"},
        {"0.5 to none", str(0.5, 3, 0), "  1"},
        {"-0.5 to none", str(-0.5, 3, 0), " -1"},
        {"0.49 to none", str(0.49, 3, 0), "  0"},
        // 9.995 is 9.99499999999999921... in binary: 9.994999999999999 in 16 digits.
        {"9.995 stays below the half at 16 digits", str(9.995, 6, 2), "  9.99"},
        {"9.9951 carries into a new digit", str(9.9951, 6, 2), " 10.00"},
        {"sixteen nines round to 1", str(0.9999999999999999, 5, 2), " 1.00"},
        {"0.1 + 0.2 reduced to 16 digits", str(0.1 + 0.2, 20, 17), " 0.30000000000000000"},
        {"17 digits reduced to 16", str(123456789012345678.0, 20, 0), "  123456789012345700"},
        {"tiny value", str(0.004, 6, 2), "  0.00"},
        {"tiny value rounds up", str(0.005, 6, 2), "  0.01"},
        {"below 1 shows 0 before the point", str(0.25, 5, 2), " 0.25"},
        {"negative below 1", str(-0.25, 6, 2), " -0.25"},
        {"negative that rounds to zero has no sign", str(-0.001, 6, 2), "  0.00"},
        {"negative zero", str(-0.0, 4, 1), " 0.0"},
        {"large whole", str(1e20, 25, 0), "    100000000000000000000"},
        {"many decimals", str(1.0 / 3.0, 22, 20), "0.33333333333333330000"},
    });
}

TEST(NumberText, WidthRules)
{
    const Number n = Number::withWidth(12.5, 10, 2, false);
    // A width without decimals rounds to a whole number, so 12.5 becomes 13 even though the number
    // has two decimals of its own. The last row needs exactly four columns: -99.5 rounds to -100.
    expectAll({
        {"width only: no decimals", numberText(n, 5), "   13"},
        {"width 0 means 10", numberText(n, 0), blanks(8) + "13"},
        {"negative width means 10", numberText(n, -3), blanks(8) + "13"},
        {"width and decimals", numberText(n, 8, 3), "  12.500"},
        {"negative decimals mean none", numberText(n, 4, -1), "  13"},
        {"exactly fitting", numberText(n, 5, 2), "12.50"},
        {"minus sign fits exactly", numberText(Number::withWidth(-99.5, 10, 1, false), 4, 0), "-100"},
    });
}

TEST(NumberText, DigitsThatDoNotFitBecomeStars)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The fit is judged after rounding and includes the sign and the 0 before the point. 99.96 to
    // one place becomes 100.0, five characters in four columns; 0.5 to two places needs "0.50",
    // one more than three. Stars fill the full width, so infinity with 10 / 2 gives 13 of them.
    expectAll({
        {"own width overflow", numberText(Number::withWidth(12345678901.0, 10, 0, true)), "**********"},
        {"with decimals", numberText(Number::withWidth(123.456, 10, 3, false), 5, 2), "*****"},
        {"minus sign does not fit", numberText(Number::withWidth(-99.5, 10, 1, false), 3, 0), "***"},
        {"rounding pushes past the width", numberText(Number::withWidth(99.96, 10, 2, false), 4, 1), "****"},
        {"no room for 0 and the point", numberText(Number::withWidth(0.5, 10, 2, false), 3, 2), "***"},
        {"decimals wider than the text", numberText(Number::withWidth(1, 10, 0, true), 5, 2000000000), "*****"},
        {"infinity", numberText(Number::withWidth(inf, 10, 2, false)), "*************"},
        {"not a number", numberText(Number::withWidth(std::nan(""), 10, 0, false), 4), "****"},
    });
}

TEST(NumberText, StrOfSomethingNotANumberIsAnArgumentError)
{
    const Value notNumbers[] = {Value("12.50"), Value(), Value(true), Value(Date::fromParts(2017, 9, 25))};
    for (const Value& v : notNumbers) {
        try {
            STR(v, 10, 2);
            // Reached when STR accepts the value; without this line a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for type " << v.typeLetter();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.message(), "Error BASE/1099  Argument error: STR");
        }
    }
    // Without a width the number's own applies, ten columns for a whole number.
    EXPECT_EQ(STR(Value(Number::whole(7))), blanks(9) + "7");
    EXPECT_EQ(STR(Value(Number::whole(7)), 3), "  7");
}

// An oracle on whole numbers: glibc's printf gives the 16 significant digits
// D and the exponent e (value = D * 10^(e-15)); rounding D at the wanted
// place is then integer arithmetic. Half of the values are decimal texts
// ending in 5 (the halves a binary value sits just above or below), which is
// where a quick binary shortcut would go wrong.
std::string expectedText(double v, int decimals, int width)
{
    char buf[64];
    // One digit before the point and 15 after it make the 16 digits. The sign is left out and put
    // back at the end, so rounding works on the magnitude.
    std::snprintf(buf, sizeof buf, "%.15e", std::fabs(v));
    long long d = 0;
    // Gathers the digits into one integer and skips the point: 1.250000000000000 gives
    // 1250000000000000.
    for (const char* p = buf; *p != 'e'; ++p)
        if (*p != '.')
            d = d * 10 + (*p - '0');
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // The power of ten that turns D into the value counted in units of the last wanted place. For
    // 12.5 to two places the exponent is 1 and the shift is 1 - 15 + 2 = -12, so n becomes 1250
    // and the text "12.50".
    const int shift = exponent - 15 + decimals;
    unsigned long long n = 0;
    if (shift >= 0) {
        n = static_cast<unsigned long long>(d);
        for (int i = 0; i < shift; ++i)
            n *= 10;
    } else if (shift > -18) {
        // Adding half the divisor before the integer division rounds halves up, which on a
        // magnitude means away from zero. At a shift of -18 or below n stays 0: D has 16 digits
        // and is far less than half of such a divisor, and the limit keeps p within 64 bits.
        unsigned long long p = 1;
        for (int i = 0; i < -shift; ++i)
            p *= 10;
        n = (static_cast<unsigned long long>(d) + p / 2) / p;
    }
    std::string r = std::to_string(n);
    // Guarantees a digit before the point. With n = 5 and two decimals, two zeros go in front,
    // "005", which is then split into "0.05".
    if (static_cast<int>(r.size()) <= decimals)
        r.insert(0, static_cast<std::size_t>(decimals + 1) - r.size(), '0');
    std::string text = decimals > 0 ? r.substr(0, r.size() - static_cast<std::size_t>(decimals)) + "." +
                                          r.substr(r.size() - static_cast<std::size_t>(decimals))
                                    : r;
    // A negative value that rounds to zero loses its sign.
    if (v < 0 && n != 0)
        text.insert(0, "-");
    if (static_cast<int>(text.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

TEST(NumberText, AgreesWithDecimalRoundingOverManyValues)
{
    // A constant seed makes the integer sequence the same on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(20170925);
    std::uniform_real_distribution<double> anyMagnitude(-12.0, 12.0);
    for (int i = 0; i < 300000; ++i) {
        const int decimals = static_cast<int>(random() % 6);
        double v = 0;
        if (i % 2 == 0) {
            // A decimal text with decimals + 1 places ending in 5.
            const int digitsShown = 1 + static_cast<int>(random() % 14);
            long long k =
                static_cast<long long>(random() % static_cast<unsigned long long>(std::pow(10.0, digitsShown)));
            // Replaces the last digit by 5: 1234 becomes 1235.
            k = k / 10 * 10 + 5;
            char spelled[64];
            std::snprintf(spelled, sizeof spelled, "%lld", k);
            std::string s = spelled;
            const std::size_t places = static_cast<std::size_t>(decimals + 1);
            // Pads short numbers so that a digit remains in front of the point. With two decimals
            // there are three places: 1235 becomes "1.235", and 5 becomes "0005" and then "0.005".
            if (s.size() <= places)
                s.insert(0, places + 1 - s.size(), '0');
            s.insert(s.size() - places, ".");
            // Reading the text back gives the double nearest to the decimal half, which may lie
            // just above or just below it.
            v = std::strtod(s.c_str(), nullptr);
        } else {
            // A random exponent spreads the values evenly over the orders of magnitude from 10^-12
            // to 10^12; a uniform choice of the value itself would give hardly any small ones.
            v = std::pow(10.0, anyMagnitude(random)) * (random() % 2 ? 1 : -1);
        }
        if (random() % 3 == 0)
            v = -v;
        // 24 columns hold the largest value with five decimals and a sign, so this comparison is
        // about rounding and not about stars.
        const std::string actual = numberText(Number::withWidth(v, 20, 2, false), 24, decimals);
        // Stops at the first difference, as one mistake could otherwise report many thousands of
        // values.
        ASSERT_EQ(actual, expectedText(v, decimals, 24)) << v << " to " << decimals << " places";
    }
}

}  // namespace
}  // namespace qor::output
