// The cash count's rule: how many single coins, rolls and bills of each
// kind are in the drawer, and what they come to.
//
// Promises:
//  - The seventeen kinds are counted in one fixed order: each coin's single
//    count, then its roll count, pennies to toonies; then the bills, $5 to
//    $100. Each kind names the count window's box that holds its count.
//  - The total starts from 0 and adds count times unit value, the unit
//    values as written (0.01, 0.50, 2.00, 1, 25, 5, ...), so it carries its
//    own decimals and shows as "31.75", "145.00", "-1.00". Fractions and
//    negative counts are taken as they are.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "core/number.h"

namespace qor::sales {

struct DrawerKind {
    std::string_view box;  // the count window's box for this kind
    Number unitValue;      // as the constant is written: 0.50 keeps 2 decimals
};

inline constexpr std::size_t kDrawerKinds = 17;

// The count window's box of each kind, in the order of drawerKinds().
inline constexpr std::array<std::string_view, kDrawerKinds> kDrawerBoxes = {
    "IPENNIES", "RPENNIES", "INICKELS", "RNICKELS", "IDIMES", "RDIMES", "IQUARTERS", "RQUARTERS", "ILOONIES",
    "RLOONIES", "ITOONIES", "RTOONIES", "BILL5",    "BILL10", "BILL20", "BILL50",    "BILL100"};

// The kinds, in the order they are added.
const std::array<DrawerKind, kDrawerKinds>& drawerKinds();

// The total of `counts`, one per kind in drawerKinds() order.
Number drawerTotal(std::span<const Number, kDrawerKinds> counts);

}  // namespace qor::sales
