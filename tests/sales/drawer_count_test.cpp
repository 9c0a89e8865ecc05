// The drawer count's total: count times unit value over the seventeen kinds,
// with the decimals the unit values are written with.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "output/number_text.h"
#include "sales/drawer_count.h"

namespace qor::sales {
namespace {

// Counts by box name; every other kind counts 0.
Number totalOf(const std::vector<std::pair<std::string_view, Number>>& counted)
{
    std::array<Number, kDrawerKinds> counts;
    counts.fill(Number::whole(0));
    for (const auto& [box, count] : counted)
        for (std::size_t i = 0; i < kDrawerKinds; ++i)
            if (drawerKinds()[i].box == box)
                counts[i] = count;
    return drawerTotal(counts);
}

TEST(DrawerCountTest, AddsEachKindAtItsUnitValueWithItsDecimals)
{
    struct Case {
        std::vector<std::pair<std::string_view, Number>> counted;
        const char* shown;  // the total's number text, blanks trimmed
    };
    const Case cases[] = {
        {{}, "0.00"},
        {{{"IQUARTERS", Number::whole(3)}, {"BILL20", Number::whole(1)}, {"ILOONIES", Number::whole(11)}}, "31.75"},
        {{{"RPENNIES", Number::whole(2)},
          {"RLOONIES", Number::whole(1)},
          {"BILL100", Number::whole(1)},
          {"BILL10", Number::whole(2)}},
         "146.00"},
        {{{"BILL5", Number::whole(-1)}, {"ITOONIES", Number::whole(2)}}, "-1.00"},
        {{{"IPENNIES", Number::decimal(0.5, 1)}}, "0.005"},
    };
    for (const Case& c : cases) {
        std::string text = output::numberText(totalOf(c.counted));
        text.erase(0, text.find_first_not_of(' '));
        EXPECT_EQ(text, c.shown);
    }
}

TEST(DrawerCountTest, CountsEveryBoxOnceInItsOrder)
{
    EXPECT_EQ(drawerKinds().front().box, "IPENNIES");
    EXPECT_EQ(drawerKinds().back().box, "BILL100");
    std::array<Number, kDrawerKinds> ones;
    ones.fill(Number::whole(1));
    // 0.01+0.50+0.05+2+0.10+5+0.25+10+1+25+2+50 in coins, 185 in bills.
    EXPECT_DOUBLE_EQ(drawerTotal(ones).value(), 280.91);
}

}  // namespace
}  // namespace qor::sales
