// The cash count: the operator types how many single coins and rolls of
// each Canadian coin and how many bills of each value are in the drawer;
// "ADD IT ALL UP" shows the total in a window of its own, and closing that
// window ends the count.
//
// Promises:
//  - Nothing is stored and no table is read or written; the next count
//    starts with empty boxes.
//  - Every press of "ADD IT ALL UP" starts from 0 and reads all seventeen
//    boxes. An empty box counts as 0; fractions and negative counts are
//    taken as typed.
//  - The total is a number with its own decimals, made from the boxes and
//    the unit values as written (0.01, 0.50, 2.00, 1, 25, 5, ...), so it
//    shows as "31.75", "145.00", "-1.00".
//  - Closing the total window, by its button or its close box, closes the
//    count window too. A count window the operator closed first is simply
//    gone: the total window then closes alone.
//  - No messages and no checks.
#pragma once

#include <array>

#include "core/number.h"
#include "forms/window_description.h"
#include "sales/drawer_count.h"

namespace qor::forms {
class Program;
}

namespace qor::sales {

// Menu "Cash Count": defines, centres and activates the count window
// "countcash" with every box empty; returns when it has been released.
// The count window "countcash", its boxes in the order of drawerKinds(),
// and the total window "cashtotal" with its total box.
extern const forms::WindowDescription kCountWindow;
extern const std::array<forms::ControlOf<kCountWindow>, kDrawerKinds> kCountBoxes;
extern const forms::WindowDescription kTotalWindow;
extern const forms::ControlOf<kTotalWindow> kCountTotal;

void CASHCOUNT(forms::Program& p);
// "ADD IT ALL UP": the count total of the seventeen boxes, then COUNTDONE.
void ADDITUP(forms::Program& p);
// Shows `total` in the total window "cashtotal"; once that window is
// released, releases the count window.
void COUNTDONE(forms::Program& p, const Number& total);

}  // namespace qor::sales
