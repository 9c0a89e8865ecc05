// The print choice of a sale: "Regular Printer" (lpt1) or "Receipt
// Printer" (lpt2) for the invoice, then the printing window. Started by a
// payment method of the payment window and by the charge window's
// "Print / Save Invoice".
//
// Promises:
//  - The invoice is the receipt's printer copy (receipt.h) of the cart as
//    it stands: its lines and the cart totals computed at that moment,
//    with the payment reference of the method that led here, or two blanks
//    when none did. Each press of a printer button prints it once, as one
//    printer job, then closes the choice window.
//  - The printing window ("PRINTING ....") follows once the choice window
//    is closed, by a button or by its close box; it is closed with its own
//    close box.
//  - Nothing is written to any table.
//  - Asked for while its choice or printing window is open, the open one
//    comes to the front and the request returns at once.
//
// Errors: a printer that cannot be opened or fails ends the program with
// TERM/2014 (output/printer.h).
#pragma once

#include <string>

namespace qor::forms {
class Program;
}

namespace qor::sales {

// "Print / Save Invoice" of the charge window: the print choice with the
// payment reference of two blanks.
void PRINTSAVEINV(forms::Program& p);

// The print choice after a payment, with the payment reference it built.
void printChoice(forms::Program& p, std::string paymentReference);

// "Regular Printer": the invoice on "lpt1"; then the choice window closes.
void REGPRINT(forms::Program& p, const std::string& paymentReference);
// "Receipt Printer": the invoice on "lpt2"; then the choice window closes.
void RCPTPRINT(forms::Program& p, const std::string& paymentReference);

}  // namespace qor::sales
