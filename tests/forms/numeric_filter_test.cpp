#include "forms/numeric_filter.h"

#include <gtest/gtest.h>

#include "forms/value_text.h"

namespace qor::forms {
namespace {

struct FilterCase {
    const char* typed;
    int caret;
    const char* kept;
    int keptCaret;
};

TEST(NumericFilter, KeepsOnlyASignedDecimalNumber)
{
    const FilterCase cases[] = {
        {"1a2", 3, "12", 2},      // letters go
        {"-5-", 3, "-5", 2},      // a later "-" goes
        {"1.2.3", 5, "1.23", 4},  // only the first point stays
        {"  -5", 4, "-5", 2},     // "-" after blanks is still first; blanks go
        {"5-", 2, "5", 1},        // "-" after a digit goes
        {"a-5", 3, "5", 1},       // "-" after another character goes
        {"", 0, "", 0},
        {".5", 2, ".5", 2},
        {"12x34", 3, "1234", 2},  // caret after the typed "x" stays between 2 and 3
        {"1,000.50", 8, "1000.50", 7},
        {"--1", 1, "-1", 1},
    };
    for (const FilterCase& c : cases) {
        const FilteredInput out = filterNumericInput(c.typed, c.caret);
        EXPECT_EQ(out.text, c.kept) << "typed " << c.typed;
        EXPECT_EQ(out.caret, c.keptCaret) << "typed " << c.typed;
    }
}

TEST(NumericFilter, TextReadsAsNumberOrZero)
{
    struct Case {
        const char* text;
        double value;
        int decimals;
    } cases[] = {
        {"", 0, 0},  {"-", 0, 0},   {".", 0, 0},     {"12.50", 12.5, 2},
        {"7", 7, 0}, {"-3", -3, 0}, {"2.5", 2.5, 1}, {"12a", 0, 0},
    };
    for (const Case& c : cases) {
        const Number n = numberFromBoxText(c.text);
        EXPECT_DOUBLE_EQ(n.value(), c.value) << c.text;
        EXPECT_EQ(n.decimals(), c.decimals) << c.text;
    }
}

}  // namespace
}  // namespace qor::forms
