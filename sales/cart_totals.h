// The one rule that turns sale lines into money: subtotal, GST on every line,
// PST on product lines, and the grand total. The cart (CARTSUMUP) and the
// income reports over the sales ledger add their lines through it, so both
// give the same numbers with the same widths and decimals.
//
// Promises:
//  - Amounts stay floating point and are never rounded here; each total
//    carries the width and decimals its arithmetic produced, which is what
//    its number text shows.
//  - Each tax is charged on each line's own amount, so the order of the
//    lines does not change the totals.
//  - A line is a product line when its category text begins with "product"
//    (case-sensitive; the blanks that pad a stored field do not matter).
#pragma once

#include <string_view>

#include "core/number.h"

namespace qor::session {
class Session;
}

namespace qor::sales {

inline bool isProductLine(std::string_view category)
{
    return category.starts_with("product");
}

struct SaleTotals {
    Number subtotal;  // each starts as the whole number 0
    Number gst;
    Number pst;

    // Adds one line: amount is unit price times quantity.
    void addLine(const Number& amount, std::string_view category);
    Number grandTotal() const { return subtotal + gst + pst; }
};

// Totals every line of the cart (work area 6) in record order, leaving the
// cart area current at its end position. Sets the public variables ITMTTL,
// GSTTTL, PSTTTL and GRDTTL and returns the grand total.
Number CARTSUMUP(session::Session& program);

// The same totals without touching the public variables.
SaleTotals cartTotals(session::Session& program);

}  // namespace qor::sales
