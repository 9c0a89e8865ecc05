// The print choice of a sale: "Regular Printer" or "Receipt Printer" for the
// invoice, then the printing window. Started by a payment method of the
// invoicing window and by the charge window's "Print / Save Invoice".
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::sales {

// Shows the print choice window, then the printing window; returns when
// both have been released. Writes nothing to the sales ledger.
void PRINTSAVEINV(forms::Program& p);

}  // namespace qor::sales
