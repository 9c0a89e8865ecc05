// The receipt of a sale: the cart lines and the cart totals between a
// heading (company, date, time, customer) and a payment-reference line, as
// print lines. The checkout writes it twice, a file copy and a printer copy;
// the invoicing department prints the printer copy as its invoice.
//
// Layout, one print line each (the file copy and the printer copy differ
// only where noted; the rule is three blanks and 99 "="):
//   10 empty lines (file) or 8 (printer)
//   7 tabs, 12 blanks, "INVOICE / RECEIPT"
//   3 blanks, company, 2 blanks, "PH: ", phone, 14 blanks (both as stored)
//   rule
//   3 blanks, "Date: ", date text, 3 blanks, "Time: ", time text,
//     16 blanks, "Customer: ", the customer name
//   rule, empty line, the column heading, empty line
//   per cart line, in record order: the items "      ", ITEM, PRICE, QTY
//   rule
//   the subtotal, GST, PST and grand-total lines: label, then STR of the
//     total (its own width and decimals)
//   empty line (file copy only)
//   "      Payment Reference:  ", the payment reference
//   rule
// The totals are the public variables ITMTTL, GSTTTL, PSTTTL and GRDTTL as
// CARTSUMUP left them.
//
// Errors: those of the output channels (a printer command that fails is
// TERM/2014 when printing is switched off) and of STR.
#pragma once

#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/date.h"

namespace qor::session {
class Session;
}

namespace qor::sales {

enum class ReceiptCopy { File, Printer };

struct ReceiptHeading {
    std::string company;   // COMPANY of the company profile, as stored
    std::string phone;     // PHONE, as stored
    std::string date;      // receiptDateText
    std::string time;      // "hh:mm:ss"
    std::string customer;  // STOCNAME
};

// The year as number text (width 5), the English month name and the day as
// number text (width 3), joined: " 2017September 25", " 2017September  5".
std::string receiptDateText(const Date& d);
// "hh:mm:ss", 24-hour clock.
std::string receiptTimeText(const Moment& m);

// Selects the company table (work area 8), moves to its first record and
// takes company and phone; date and time from `now`; the customer from
// STOCNAME (empty until a customer has been chosen).
ReceiptHeading receiptHeading(session::Session& p, const Moment& now);

// Writes the receipt's print lines to every output channel that is on,
// the cart lines read from the cart table (which is left selected, at its
// end). `paymentReference` is the text after "Payment Reference:  ".
void writeReceipt(session::Session& p, ReceiptCopy copy, const ReceiptHeading& heading,
                  std::string_view paymentReference);

// The invoice on a printer device ("lpt1", "lpt2"): the cart totals
// computed (CARTSUMUP), the heading taken now, the printer set to `device`
// and switched on, the printer copy written, printing switched off, so the
// job is complete when this returns. Writes nothing to any table.
void printInvoice(session::Session& p, std::string_view device, std::string_view paymentReference);

}  // namespace qor::sales
