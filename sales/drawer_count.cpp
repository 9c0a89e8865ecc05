/*
 * Keeps the fixed table of drawer kinds and values a drawer by multiplying counts with it, index
 * by index.
 */
#include "sales/drawer_count.h"

namespace qor::sales {

const std::array<DrawerKind, kDrawerKinds>& drawerKinds()
{
    // Built on the first call and shared afterwards. Box names are taken from kDrawerBoxes by
    // index, so a kind moved or inserted here must move there and in the caller's counts as well.
    // A roll is valued as its coins together: 0.50 is 50 pennies, 2.00 is 40 nickels.
    static const std::array<DrawerKind, kDrawerKinds> kinds = {{
        {kDrawerBoxes[0], Number::decimal(0.01, 2)},   // IPENNIES
        {kDrawerBoxes[1], Number::decimal(0.50, 2)},   // RPENNIES
        {kDrawerBoxes[2], Number::decimal(0.05, 2)},   // INICKELS
        {kDrawerBoxes[3], Number::decimal(2.00, 2)},   // RNICKELS
        {kDrawerBoxes[4], Number::decimal(0.10, 2)},   // IDIMES
        {kDrawerBoxes[5], Number::decimal(5.00, 2)},   // RDIMES
        {kDrawerBoxes[6], Number::decimal(0.25, 2)},   // IQUARTERS
        {kDrawerBoxes[7], Number::decimal(10.00, 2)},  // RQUARTERS
        {kDrawerBoxes[8], Number::whole(1)},           // ILOONIES
        {kDrawerBoxes[9], Number::whole(25)},          // RLOONIES
        {kDrawerBoxes[10], Number::whole(2)},          // ITOONIES
        {kDrawerBoxes[11], Number::whole(50)},         // RTOONIES
        {kDrawerBoxes[12], Number::whole(5)},          // BILL5
        {kDrawerBoxes[13], Number::whole(10)},         // BILL10
        {kDrawerBoxes[14], Number::whole(20)},         // BILL20
        {kDrawerBoxes[15], Number::whole(50)},         // BILL50
        {kDrawerBoxes[16], Number::whole(100)},        // BILL100
    }};
    return kinds;
}

Number drawerTotal(std::span<const Number, kDrawerKinds> counts)
{
    Number total = Number::whole(0);
    // Counts of 3 for IPENNIES, 2 for RPENNIES and 1 for BILL20 give 0.03 + 1.00 + 20 = 21.03.
    for (std::size_t i = 0; i < kDrawerKinds; ++i)
        total = total + counts[i] * drawerKinds()[i].unitValue;
    return total;
}

}  // namespace qor::sales
