/*
 * Counts the cash in a drawer through two windows held as constant descriptions. CASHCOUNT shows
 * the first, whose button runs ADDITUP; that gathers the boxes into an array and hands
 * drawerTotal's result to COUNTDONE, which shows it in the second window and then releases the
 * first. The boxes on screen are the only state between the steps. Handles and counts share one
 * index, the order of drawerKinds(), so that order decides which count a box supplies.
 */
#include "sales/windows/cash_count.h"

#include <array>
#include <string_view>
#include <utility>

#include "forms/described_window.h"
#include "forms/program.h"
#include "sales/drawer_count.h"

namespace qor::sales {

namespace {

namespace control = forms::control;
constexpr forms::Style kRightAligned{.align = forms::Align::Right};

// The label texts play no part in the sum: changing a caption leaves the arithmetic as it was. The
// box names do matter, as they have to match kDrawerBoxes.
constexpr std::array kCountControls = {
    control::label("Label_1", {20, 20, 160, 40}, "CASH COUNT", {.size = 15}),
    control::label("Label_2", {40, 100, 120, 30}, "0.05 NICKELS X", kRightAligned),
    control::label("Label_3", {40, 130, 120, 24}, "0.10 DIMES X", kRightAligned),
    control::label("Label_4", {40, 160, 120, 24}, "0.25 QUARTERS X", kRightAligned),
    control::label("Label_5", {40, 190, 120, 24}, "$1 LOONIES X", kRightAligned),
    control::label("Label_6", {40, 220, 120, 24}, "$2 TOONIES X", kRightAligned),
    control::label("Label_7", {40, 70, 120, 24}, "0.01 PENNIES X", kRightAligned),
    control::label("Label_8", {180, 30, 120, 24}, "iNDIVIDUAL COUNT"),
    control::label("Label_9", {350, 30, 120, 24}, "ROLL COUNT"),
    control::numericBox("IPENNIES", {180, 70, 120, 24}),
    control::numericBox("RPENNIES", {340, 70, 120, 24}),
    control::numericBox("INICKELS", {180, 100, 120, 24}),
    control::numericBox("RNICKELS", {340, 100, 120, 24}),
    control::numericBox("IDIMES", {180, 130, 120, 24}),
    control::numericBox("RDIMES", {340, 130, 120, 24}),
    control::numericBox("IQUARTERS", {180, 160, 120, 24}),
    control::numericBox("RQUARTERS", {340, 160, 120, 24}),
    control::numericBox("ILOONIES", {180, 190, 120, 24}),
    control::numericBox("RLOONIES", {340, 190, 120, 24}),
    control::numericBox("ITOONIES", {180, 220, 120, 24}),
    control::numericBox("RTOONIES", {340, 220, 120, 24}),
    control::label("Label_10", {40, 280, 120, 24}, "$5 BILL X", kRightAligned),
    control::label("Label_11", {40, 310, 120, 24}, "$10 BILL X", kRightAligned),
    control::label("Label_12", {40, 340, 120, 24}, "$20 BILL X", kRightAligned),
    control::label("Label_13", {40, 370, 120, 24}, "$50 BILL X", kRightAligned),
    control::label("Label_14", {40, 400, 120, 24}, "$100 BILL X", kRightAligned),
    control::numericBox("BILL5", {190, 280, 120, 24}),
    control::numericBox("BILL10", {190, 310, 120, 24}),
    control::numericBox("BILL20", {190, 340, 120, 24}),
    control::numericBox("BILL50", {190, 370, 120, 24}),
    control::numericBox("BILL100", {190, 400, 120, 24}),
    control::button("Button_1", {380, 360, 100, 28}, "ADD IT ALL UP", {ADDITUP, "ADDITUP"}),
    control::closeButton("Button_2", {370, 410, 125, 28}, "CLOSE WINDOW"),
};

constexpr std::array kTotalControls = {
    control::label("Label_1", {40, 10, 180, 20}, "COUNT TOTAL", {.size = 16, .align = forms::Align::Center}),
    control::closeButton("Button_1", {90, 110, 100, 28}, "Close Window"),
    control::numericBox("totalcash", {70, 50, 120, 24}, {}, {.size = 15, .bold = true, .red = true}),
};

}  // namespace

// Stands outside the unnamed namespace because the header declares it extern; being constexpr, it
// can also be the template argument of ControlOf and DescribedWindow.
constexpr forms::WindowDescription kCountWindow{
    .name = "countcash", .width = 629, .height = 517, .controls = kCountControls};
constexpr forms::WindowDescription kTotalWindow{
    .name = "cashtotal", .width = 301, .height = 188, .controls = kTotalControls};
namespace {

// The handles of the count's boxes in the order of drawerKinds(), made
// from the kinds' own box names: a kind whose box the window lacks does
// not compile.
template <std::size_t... I>
consteval std::array<forms::ControlOf<kCountWindow>, kDrawerKinds> countBoxes(std::index_sequence<I...>)
{
    // Expands to one handle per index, kDrawerBoxes[0], kDrawerBoxes[1] and so on, so handle i
    // belongs to kind i.
    return {forms::ControlOf<kCountWindow>(kDrawerBoxes[I])...};
}

}  // namespace

constexpr std::array<forms::ControlOf<kCountWindow>, kDrawerKinds> kCountBoxes =
    countBoxes(std::make_index_sequence<kDrawerKinds>{});
constexpr forms::ControlOf<kTotalWindow> kCountTotal{"totalcash"};

void CASHCOUNT(forms::Program& p)
{
    // A count already under way comes to the front with its typed figures untouched, as nothing is
    // defined again.
    if (p.gui.raiseIfOpen(kCountWindow))
        return;
    forms::DescribedWindow<kCountWindow>(p.gui).end();
    p.gui.center(kCountWindow);
    p.gui.activate(kCountWindow);
}

void ADDITUP(forms::Program& p)
{
    std::array<Number, kDrawerKinds> counts;
    // Slot i takes box i. With 3 in ILOONIES, 2 in BILL5 and the other boxes empty, the total
    // comes to 13 dollars.
    for (std::size_t i = 0; i < kDrawerKinds; ++i)
        counts[i] = p.gui.value(kCountBoxes[i]).number();
    COUNTDONE(p, drawerTotal(counts));
}

void COUNTDONE(forms::Program& p, const Number& total)
{
    forms::OperationScope scope(p, "COUNTDONE");
    // With a total already on show, that window comes forward and keeps its figure; the call that
    // opened it is the one that goes on to release the count window.
    if (p.gui.raiseIfOpen(kTotalWindow))
        return;
    forms::DescribedWindow<kTotalWindow>(p.gui).end();
    p.gui.center(kTotalWindow);
    p.gui.setValue(kCountTotal, total);
    // Waits here until the total window is released, so the value has to be set beforehand and the
    // lines below run as the closing step.
    p.gui.activate(kTotalWindow);
    // The operator may have closed the count window while the total was
    // shown; releasing a window that is gone would end the program.
    if (p.gui.isOpen(kCountWindow))
        p.gui.release(kCountWindow);
}

}  // namespace qor::sales
