#include "sales/drawer_count.h"

namespace qor::sales {

const std::array<DrawerKind, kDrawerKinds>& drawerKinds()
{
    static const std::array<DrawerKind, kDrawerKinds> kinds = {{
        {"IPENNIES", Number::decimal(0.01, 2)},
        {"RPENNIES", Number::decimal(0.50, 2)},
        {"INICKELS", Number::decimal(0.05, 2)},
        {"RNICKELS", Number::decimal(2.00, 2)},
        {"IDIMES", Number::decimal(0.10, 2)},
        {"RDIMES", Number::decimal(5.00, 2)},
        {"IQUARTERS", Number::decimal(0.25, 2)},
        {"RQUARTERS", Number::decimal(10.00, 2)},
        {"ILOONIES", Number::whole(1)},
        {"RLOONIES", Number::whole(25)},
        {"ITOONIES", Number::whole(2)},
        {"RTOONIES", Number::whole(50)},
        {"BILL5", Number::whole(5)},
        {"BILL10", Number::whole(10)},
        {"BILL20", Number::whole(20)},
        {"BILL50", Number::whole(50)},
        {"BILL100", Number::whole(100)},
    }};
    return kinds;
}

Number drawerTotal(std::span<const Number, kDrawerKinds> counts)
{
    Number total = Number::whole(0);
    for (std::size_t i = 0; i < kDrawerKinds; ++i)
        total = total + counts[i] * drawerKinds()[i].unitValue;
    return total;
}

}  // namespace qor::sales
