// What a payment dialog hands on: the cash received as the number its text
// reads as, and the payment reference printed on the invoice.
//
// References, the typed texts taken exactly as they stood in the dialog:
//   cash    "Payment in CASH. Received: $" typed "    Change: $" STR(change)
//   cheque  "Payment by cheque.   Cheque #" typed
//   card    "Paid by Debit or Credit Card.  Last 4 number --" typed
// The change is its number text with its own width and decimals (leading
// blanks included), as every computed amount is shown.
#pragma once

#include <string>
#include <string_view>

#include "core/number.h"

namespace qor::sales {

// The number a typed cash text reads as: blanks at the start skipped, then
// an optional sign, digits, and an optional point with further digits, up to
// the first other character. Its decimals are the digits read after the
// point (none without a point). A text that does not start with a number
// reads as the whole number 0; no text is an error.
Number cashReceived(std::string_view typed);

std::string cashReference(std::string_view typed, const Number& change);
std::string chequeReference(std::string_view chequeNumber);
std::string cardReference(std::string_view lastDigits);

}  // namespace qor::sales
