// What the sales ledger already holds of the cart being built.
//
// "Save" (invoicing) and "Pay Now" (the checkout) both record the cart's
// lines in the sales ledger. The cart table has no field that could say a
// line was recorded, and the ledger none that names a cart, so the running
// program remembers it here: the ledger records the cart's lines went to,
// and what each line (and the customer) held when they were recorded.
//
// Promises:
//  - Empty (nothing recorded) at start and whenever the cart is emptied:
//    the next cart begins unrecorded.
//  - Lives as long as the session; a restart begins with nothing recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor::session {

struct RecordedCart {
    // The ledger record each cart line was recorded in, in cart order.
    std::vector<std::int64_t> ledgerRecords;
    // Each line as recorded: its stored bytes (customer, item, price,
    // quantity, category), compared byte for byte with the cart now.
    std::vector<std::string> lines;

    bool empty() const { return ledgerRecords.empty(); }
    void clear()
    {
        ledgerRecords.clear();
        lines.clear();
    }
};

}  // namespace qor::session
