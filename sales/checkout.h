// The checkout of the charge window ("Pay Now") and the copy of the cart
// into the sales ledger ("Save" of the invoicing window): the records and
// the receipt, without windows (the charge window shows the emptied cart).
//
// PAYBILL leaves: one sales-ledger record per cart line, a new receipt file
// c:\QOR_APPS\Receipts\receipt<date text>_<hhmm>.txt (the file copy), one
// receipt printed on "lpt2" (the printer copy), one appointment record for
// the current customer dated today, and an empty cart. The charge window
// stays open, its custname box as it was; the current customer name
// (STOCNAME, not the box) is what the receipt, ledger and appointment show.
//
// Promises:
//  - The receipt before the tables: the receipt printer's setting is
//    checked, the receipt file created, its copy written and closed, and
//    the printer copy delivered as one job, before the first ledger record
//    is appended. A receipt file that cannot be created (the Receipts
//    folder is not made by the program) or a printer that fails throws
//    TERM/2013 or TERM/2014 (a printer's with its cause lines), which ends
//    the program at the action boundary; no receipt file is left behind,
//    and the ledger, the appointments and the cart are exactly as they
//    were, so paying again later cannot count the sale twice.
//  - Unit of work: PAYBILL's ledger records, appointment and emptied cart
//    are one unit (store/action_unit.h), opened after the receipt went out
//    and committed before PAYBILL returns; SAVECART and the cart's emptying
//    (sales/cart.h) join it. SAVECART called alone (the invoicing window's
//    "Save") commits its own unit before it returns. A commit that fails
//    after the receipt went out says what became of it: a sale dropped
//    whole has its receipt file removed and the error says the printed
//    copy is void; a sale recorded for the next start to finish keeps both.
//  - No receipt file is ever replaced: a later checkout in the same minute
//    writes the same name with "-2", "-3", ... before ".txt".
//  - A sale reaches the ledger once. "Save" and "Pay Now" both record the
//    cart's lines, and the session remembers which ledger records they went
//    to (session/recorded_cart.h) until the cart is emptied. Recording the
//    same cart again writes nothing; a cart changed since (a line added,
//    removed or edited, another customer chosen) has its ledger records
//    rewritten to hold it as it is now: records in place, new lines
//    appended, and a line no longer in the cart left with quantity 0 and
//    marked deleted (the ledger's records are never removed).
//  - An empty cart is not checked out: no receipt, no printer job, no
//    appointment, no ledger record; the caller tells the operator.
//  - No messages here; the windows say what the operator needs to hear.
#pragma once

#include <string>
#include <string_view>

namespace qor::session {
class Session;
}

namespace qor::sales {

// What the windows tell the operator: "Pay Now" on an empty cart, and
// "Save" pressed again for a cart the ledger holds as it is.
inline constexpr std::string_view kEmptyCartMessage = "Cart Is Empty! Nothing To Pay.";
inline constexpr std::string_view kCartSavedMessage = "Cart Already Saved!";

// What recording the cart did.
enum class Recording {
    Recorded,   // the cart's lines appended to the ledger
    Rewritten,  // recorded before and changed since: its ledger records rewritten
    Unchanged,  // recorded before as it is now: nothing written
    EmptyCart,  // nothing to record
};

// Records the cart in the sales ledger (savecart, work area 7), one record
// per cart line, in record order: TRANSNAME the current customer name, ITEM,
// COST (the unit price), QUANTITY, TRANSACTIO today, STOCAT the category;
// once per cart, as the promises above say. The cart is not changed; its
// work area is left selected, at its end. Its own unit of work, or the
// caller's when one is open.
Recording SAVECART(session::Session& p);

// What a checkout did.
enum class Checkout { Paid, EmptyCart };

// "Pay Now" of the charge window.
Checkout PAYBILL(session::Session& p);

// The receipt file's name for a checkout now, as the program writes it:
// "c:\QOR_APPS\Receipts\receipt" + date text + "_" + hhmm + ".txt", or with
// "-2", "-3", ... before ".txt" when a file of that name exists.
std::string newReceiptFileName(session::Session& p, const std::string& dateText, const std::string& timeText);

}  // namespace qor::sales
