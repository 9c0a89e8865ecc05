/*
 * Runs ALLTRIM, SPACE and SUBSTR over inputs with known results, then over arguments of the wrong
 * type, where each throws a RuntimeError with its own error number. The functions take a Value, so
 * n() wraps the plain numbers.
 */
#include "output/text_functions.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace qor::output {
namespace {

Value n(double v)
{
    return Value(Number::whole(v));
}

TEST(TextFunctions, Alltrim)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"  Smith  ", "Smith"},
        {"\t\r\n Smith", "Smith"},
        {"Smith\t", "Smith\t"},  // only blanks go at the end
        {"Smith \n ", "Smith \n"},
        {"", ""},
        {"     ", ""},
        {"Mouse                         ", "Mouse"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ALLTRIM(Value(c.in)), c.out) << '"' << c.in << '"';
}

TEST(TextFunctions, Space)
{
    EXPECT_EQ(SPACE(n(3)), "   ");
    EXPECT_EQ(SPACE(n(0)), "");
    EXPECT_EQ(SPACE(n(-2)), "");
    // The fraction is cut, not rounded: 2.9 gives 2 blanks.
    EXPECT_EQ(SPACE(Value(Number::decimal(2.9, 1))), "  ");
}

TEST(TextFunctions, Substr)
{
    const Value s("20170925");
    // Positions count from 1, and 0 acts like 1. A negative start counts from the end: -2 gives
    // the last two characters, while -20 reaches past the front and starts at the first.
    struct Case {
        Value start;
        std::optional<Value> length;
        const char* out;
    } cases[] = {
        {n(1), n(4), "2017"}, {n(5), n(2), "09"}, {n(7), std::nullopt, "25"},
        {n(7), n(10), "25"},  {n(0), n(2), "20"}, {n(-2), std::nullopt, "25"},
        {n(-20), n(2), "20"}, {n(9), n(1), ""},   {n(100), std::nullopt, ""},
        {n(3), n(0), ""},     {n(3), n(-1), ""},  {n(1e300), n(1e300), ""},
    };
    for (const auto& c : cases) {
        // Leaving the length out takes the text to its end; passing NIL for it is an error, as the
        // test below shows.
        const std::string got = c.length ? SUBSTR(s, c.start, *c.length) : SUBSTR(s, c.start);
        EXPECT_EQ(got, c.out) << c.start.number().value();
    }
}

TEST(TextFunctions, ArgumentErrors)
{
    auto messageOf = [](auto call) {
        try {
            call();
        } catch (const RuntimeError& e) {
            return e.message();
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf([] { ALLTRIM(n(1)); }), "Error BASE/2022  Argument error: ALLTRIM");
    EXPECT_EQ(messageOf([] { SUBSTR(n(1), n(1), n(1)); }), "Error BASE/1110  Argument error: SUBSTR");
    EXPECT_EQ(messageOf([] { SUBSTR(Value("abc"), Value("1")); }), "Error BASE/1110  Argument error: SUBSTR");
    EXPECT_EQ(messageOf([] { SUBSTR(Value("abc"), n(1), Value()); }), "Error BASE/1110  Argument error: SUBSTR");
    EXPECT_EQ(messageOf([] { SPACE(Value("3")); }), "Error BASE/1105  Argument error: SPACE");
}

}  // namespace
}  // namespace qor::output
