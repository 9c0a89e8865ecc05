#include "sales/windows/cash_count.h"

#include <array>
#include <string_view>

#include "forms/program.h"
#include "forms/window_definition.h"
#include "sales/drawer_count.h"

namespace qor::sales {

namespace {

constexpr std::string_view kCountWindow = "countcash";
constexpr std::string_view kTotalWindow = "cashtotal";

}  // namespace

void CASHCOUNT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kCountWindow))
        return;
    const forms::Style rightAligned{.align = forms::Align::Right};
    auto w = p.gui.defineWindow({.name = std::string(kCountWindow), .width = 629, .height = 517});
    w.label("Label_1", {20, 20, 160, 40}, "CASH COUNT", {.size = 15});
    w.label("Label_2", {40, 100, 120, 30}, "0.05 NICKELS X", rightAligned);
    w.label("Label_3", {40, 130, 120, 24}, "0.10 DIMES X", rightAligned);
    w.label("Label_4", {40, 160, 120, 24}, "0.25 QUARTERS X", rightAligned);
    w.label("Label_5", {40, 190, 120, 24}, "$1 LOONIES X", rightAligned);
    w.label("Label_6", {40, 220, 120, 24}, "$2 TOONIES X", rightAligned);
    w.label("Label_7", {40, 70, 120, 24}, "0.01 PENNIES X", rightAligned);
    w.label("Label_8", {180, 30, 120, 24}, "iNDIVIDUAL COUNT");
    w.label("Label_9", {350, 30, 120, 24}, "ROLL COUNT");
    w.numericBox("IPENNIES", {180, 70, 120, 24});
    w.numericBox("RPENNIES", {340, 70, 120, 24});
    w.numericBox("INICKELS", {180, 100, 120, 24});
    w.numericBox("RNICKELS", {340, 100, 120, 24});
    w.numericBox("IDIMES", {180, 130, 120, 24});
    w.numericBox("RDIMES", {340, 130, 120, 24});
    w.numericBox("IQUARTERS", {180, 160, 120, 24});
    w.numericBox("RQUARTERS", {340, 160, 120, 24});
    w.numericBox("ILOONIES", {180, 190, 120, 24});
    w.numericBox("RLOONIES", {340, 190, 120, 24});
    w.numericBox("ITOONIES", {180, 220, 120, 24});
    w.numericBox("RTOONIES", {340, 220, 120, 24});
    w.label("Label_10", {40, 280, 120, 24}, "$5 BILL X", rightAligned);
    w.label("Label_11", {40, 310, 120, 24}, "$10 BILL X", rightAligned);
    w.label("Label_12", {40, 340, 120, 24}, "$20 BILL X", rightAligned);
    w.label("Label_13", {40, 370, 120, 24}, "$50 BILL X", rightAligned);
    w.label("Label_14", {40, 400, 120, 24}, "$100 BILL X", rightAligned);
    w.numericBox("BILL5", {190, 280, 120, 24});
    w.numericBox("BILL10", {190, 310, 120, 24});
    w.numericBox("BILL20", {190, 340, 120, 24});
    w.numericBox("BILL50", {190, 370, 120, 24});
    w.numericBox("BILL100", {190, 400, 120, 24});
    w.button("Button_1", {380, 360, 100, 28}, "ADD IT ALL UP", {[&p] { ADDITUP(p); }, "ADDITUP"});
    w.button("Button_2", {370, 410, 125, 28}, "CLOSE WINDOW", [&p] { p.gui.release(kCountWindow); });
    w.end();
    p.gui.center(kCountWindow);
    p.gui.activate(kCountWindow);
}

void ADDITUP(forms::Program& p)
{
    std::array<Number, kDrawerKinds> counts;
    for (std::size_t i = 0; i < kDrawerKinds; ++i)
        counts[i] = p.gui.value(kCountWindow, drawerKinds()[i].box).number();
    COUNTDONE(p, drawerTotal(counts));
}

void COUNTDONE(forms::Program& p, const Number& total)
{
    forms::OperationScope scope(p, "COUNTDONE");
    if (p.gui.raiseIfOpen(kTotalWindow))
        return;
    auto w = p.gui.defineWindow({.name = std::string(kTotalWindow), .width = 301, .height = 188});
    w.label("Label_1", {40, 10, 180, 20}, "COUNT TOTAL", {.size = 16, .align = forms::Align::Center});
    w.button("Button_1", {90, 110, 100, 28}, "Close Window", [&p] { p.gui.release(kTotalWindow); });
    w.numericBox("totalcash", {70, 50, 120, 24}, {}, {.size = 15, .bold = true, .red = true});
    w.end();
    p.gui.center(kTotalWindow);
    p.gui.setValue(kTotalWindow, "totalcash", total);
    p.gui.activate(kTotalWindow);
    // The operator may have closed the count window while the total was
    // shown; releasing a window that is gone would end the program.
    if (p.gui.isOpen(kCountWindow))
        p.gui.release(kCountWindow);
}

}  // namespace qor::sales
