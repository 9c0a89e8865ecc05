/*
 * Checks the display width and decimals that a Number carries along with its value. Each result of
 * arithmetic gets its own width, decimals and whole flag, worked out from the operands and from
 * the size of the result.
 */
#include "core/number.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

struct WidthCase {
    const char* what;
    Number result;
    double value;
    int width;
    int decimals;
    bool whole;
};

TEST(NumberArithmetic, WidthsAndDecimalsFollowTheTable)
{
    // The width counts the places before the point: 10 less 2 decimals and the point leaves 7.
    const Number price = Number::fromField(12.5, 10, 2);  // N10.2 -> 7 / 2
    const Number qty = Number::fromField(3, 5, 0);        // N5.0  -> 5 / 0, whole
    const Number zero = Number::whole(0);
    const Number gstRate = Number::decimal(0.05, 2);
    const Number total = zero + price;
    // A product adds the decimals of its factors, so 0.05 times 12.50 has 2 + 2 = 4; a sum keeps
    // the larger count. The sign takes a place too: -1000000000 needs 11 and goes to 20, while
    // 1000000000 fits in 10.
    const WidthCase cases[] = {
        {"field N10.2", price, 12.5, 7, 2, false},
        {"field N5.0", qty, 3, 5, 0, true},
        {"0 + price", total, 12.5, 10, 2, false},
        {"0.05 * total", gstRate * total, 0.625, 10, 4, false},
        {"0 + 0.05 * total", zero + gstRate * total, 0.625, 10, 4, false},
        {"price * qty", price * qty, 37.5, 10, 2, false},
        {"whole + whole", zero + qty, 3, 10, 0, true},
        {"whole * whole stays whole", Number::whole(40000) * Number::whole(40000), 1.6e9, 20, 0, true},
        {"whole result below a thousand million", Number::whole(999999999) + zero, 999999999, 10, 0, true},
        {"decimal result above 9999999999", Number::decimal(9999999999.5, 1) + zero, 9999999999.5, 20, 1, false},
        {"decimal result 1e9 still 10 wide", Number::decimal(1e9, 1) + zero, 1e9, 10, 1, false},
        {"decimal result below -999999999", Number::decimal(-1e9, 1) + zero, -1e9, 20, 1, false},
        {"subtraction keeps larger decimals", price - gstRate, 12.45, 10, 2, false},
        {"division by zero is 0", price / zero, 0, 10, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(c.result.value(), c.value);
        EXPECT_EQ(c.result.integerWidth(), c.width);
        EXPECT_EQ(c.result.decimals(), c.decimals);
        EXPECT_EQ(c.result.isWhole(), c.whole);
    }
}

}  // namespace
}  // namespace qor
