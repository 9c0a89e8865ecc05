// The invoicing window "invoicing" ("Pay Invoice"): the cart the charge
// window left behind, its totals, "Save" into the sales ledger, the
// customer pick list and "Pay Now" into the payment window (payment.h).
//
// Promises:
//  - Opening it sets DEPT to "chargecust", so the on-site window's next
//    customer search fills the charge window.
//  - The grid "listcart" shows every cart line: "Cat" CATSTORE, "Item"
//    ITEM, "Price" PRICE, "Qty" QTY.
//  - The four total boxes are filled once, before the window shows, from
//    the cart totals rule (cart_totals.h); they are not recomputed while
//    it is open. The operator may overwrite grd_ttl: "Pay Now" takes
//    whatever number that box holds as the amount due.
//  - "Save" records the cart lines in the sales ledger once (SAVECART): a
//    cart changed since its last Save is brought up to date, one saved as
//    it is says "Cart Already Saved!" and writes nothing; the cart is not
//    changed.
//  - "Customer" shows the customer pick list; the chosen customer's name,
//    as stored, goes into the custname box and STOCNAME.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::sales {

// Menu "Pay Invoice": defines, centres and activates the invoicing window;
// returns when it has been released.
void INVOICEDEPT(forms::Program& p);
// The cart totals into Total, gst_ttl, pst_ttl and grd_ttl of the defined
// invoicing window.
void CARTTOTAL(forms::Program& p);
// "Customer": the customer pick list, then the chosen name into custname
// and STOCNAME.
void INVOICECUST(forms::Program& p);

}  // namespace qor::sales
