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
//  - All or nothing towards the tables: the receipt file is created and
//    both receipt copies are written, and the printer job delivered, before
//    the first ledger record is appended. A receipt file that cannot be
//    created (the Receipts folder is not made by the program) or a printer
//    that fails ends the program with TERM/2013 or TERM/2014 and leaves the
//    ledger, the appointments and the cart exactly as they were, so paying
//    again later cannot count the sale twice.
//  - The sale is committed before PAYBILL returns. A commit that fails
//    after the receipt went out says what became of it: a sale dropped
//    whole has its receipt file removed and the error says the printed
//    copy is void; a sale recorded for the next start to finish keeps both.
//  - No receipt file is ever replaced: a later checkout in the same minute
//    writes the same name with "-2", "-3", ... before ".txt".
//  - An empty cart still gives a receipt (no item lines, totals 0) and an
//    appointment record, and no ledger records.
//  - No messages.
#pragma once

#include <string>

namespace qor::session {
class Session;
}

namespace qor::sales {

// Appends one sales-ledger record (savecart, work area 7) per cart line, in
// record order: TRANSNAME the current customer name, ITEM, COST (the unit
// price), QUANTITY, TRANSACTIO today, STOCAT the category. The cart is not
// changed; its work area is left selected, at its end.
void SAVECART(session::Session& p);

// "Pay Now" of the charge window.
void PAYBILL(session::Session& p);

// The receipt file's name for a checkout now, as the program writes it:
// "c:\QOR_APPS\Receipts\receipt" + date text + "_" + hhmm + ".txt", or with
// "-2", "-3", ... before ".txt" when a file of that name exists.
std::string newReceiptFileName(session::Session& p, const std::string& dateText, const std::string& timeText);

}  // namespace qor::sales
