// The charge window "chargecustomer", where a sale is put together: the
// operator looks up the customer, picks services and products from the pick
// lists, adds them to the cart table with a quantity, and pays ("Pay Now",
// see checkout.h) or goes to the print choice ("Print / Save Invoice").
//
// Promises:
//  - Opening the window empties the cart table (cartitems, work area 6),
//    also of lines left there for the invoicing window; closing it leaves
//    the cart lines as they are.
//  - Add to Cart appends one line from the current selection (public
//    variables ITM, PR3, CATEGORY; before the first pick of the run they
//    count as item " ", price 0 and an empty category) and the Quantity box,
//    a quantity below 1 being stored as 1; afterwards ITM is " " and PR3 0,
//    CATEGORY keeps its value. A quantity or price too wide for its cart
//    field refuses the add with a message naming it; nothing is appended and
//    the selection is kept.
//  - The cart grid edits a price or quantity in place; a number too wide for
//    its field is refused the same way.
//  - The discount box shows 0 and nothing reads it.
//  - "Pay Now" on an empty cart records and prints nothing and says
//    "Cart Is Empty! Nothing To Pay.".
//  - The only other messages are "Item Processed!!" and "Task Done!".
#pragma once

#include "forms/window_description.h"

namespace qor::forms {
class Program;
}

namespace qor::sales {

// Menu "Create Invoice": defines, centres and activates the charge window;
// returns when it has been released.
// The charge window "chargecustomer", and its customer-name box, which a
// customer chosen elsewhere for the sale is written into.
extern const forms::WindowDescription kChargeWindow;
extern const forms::ControlOf<kChargeWindow> kChargeCustomerName;

void CHARGECUST(forms::Program& p);
// The window's init action: every cart line removed, the cart grid
// refreshed (when the window is open); no message.
void WIPECART(forms::Program& p);
// "Empty/New Cart": WIPECART, then "Task Done!".
void EMPTYCART(forms::Program& p);
// "Customer Look Up": the customer pick list, then the chosen customer's
// NAME (as stored) into the custname box and STOCNAME.
void INVCUST(forms::Program& p);
// "Add to Cart".
void ADDTOCART(forms::Program& p);

}  // namespace qor::sales
