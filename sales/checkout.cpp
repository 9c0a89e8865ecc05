#include "sales/checkout.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/shop_variables.h"
#include "output/print_scopes.h"
#include "sales/cart.h"
#include "sales/cart_totals.h"
#include "sales/receipt.h"
#include "sales/sales_ledger.h"
#include "session/session.h"
#include "store/action_unit.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

Value currentCustomer(const session::Session& p)
{
    return Value(vars::saleCustomer(p.vars).value_or(""));
}

// The error of a checkout whose commit failed after its receipt was filed
// and printed, with a line that says what became of the receipt.
RuntimeError withReceiptFate(session::Session& p, const RuntimeError& e, const std::string& fileName)
{
    const std::filesystem::path file = p.output.paths().resolve(fileName);
    std::vector<std::string> lines = e.causeLines();
    const std::optional<store::FailedCommit> failed = p.areas.failedCommit();
    if (failed == store::FailedCommit::Recorded)
        return e;  // the sale is finished at the next start: its receipt stands
    if (failed == store::FailedCommit::Unknown) {
        lines.push_back("Its receipt was printed and filed as " + file.string() +
                        ": keep it only if the sales ledger shows the sale after the next start.");
        return e.withCause(std::move(lines));
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    lines.push_back("Its receipt was already printed: that printed receipt is void, the sale was not made.");
    lines.push_back(ec ? "Its file copy " + file.string() + " could not be removed (" + ec.message() +
                             "): it is void too."
                       : "Its file copy " + file.string() + " was removed.");
    return e.withCause(std::move(lines));
}

// One cart line as the ledger would record it, for comparing with what was
// recorded: the customer and the line's stored bytes, each ended by a byte
// no stored text holds.
std::string lineAsRecorded(const Value& customer, const store::WorkArea& cart, const CartFields& from)
{
    std::string line = customer.text();
    for (const int field : {from.item, from.price, from.quantity, from.category}) {
        line += '\0';
        line += cart.storedBytes(field);
    }
    return line;
}

void putLine(store::WorkArea& ledger, const LedgerFields& to, const Value& customer, const Value& today,
             const store::WorkArea& cart, const CartFields& from)
{
    ledger.put(to.name, customer);
    ledger.put(to.item, cart.get(from.item));
    ledger.put(to.cost, cart.get(from.price));
    ledger.put(to.quantity, cart.get(from.quantity));
    ledger.put(to.sold, today);
    ledger.put(to.category, cart.get(from.category));
}

}  // namespace

Recording SAVECART(session::Session& p)
{
    store::WorkAreas& a = p.areas;
    session::RecordedCart& recorded = p.recordedCart;
    const Value customer = currentCustomer(p);
    const Value today(p.output.DATE());
    a.DBSELECTAREA(store::tables::kCartItems.workArea);
    a.DBGOTOP();
    if (a.eof() && recorded.empty())
        return Recording::EmptyCart;
    // Fields looked up once, not per line: a long cart is copied at the
    // cost of its appends.
    store::WorkArea& cart = a.current();
    const CartFields from(cart);
    store::WorkArea& ledger = a.area(store::tables::kSaveCart.workArea);
    const LedgerFields to(ledger);
    store::ActionUnit unit(a);

    std::vector<std::string> lines;
    for (; !cart.eof(); cart.skip())
        lines.push_back(lineAsRecorded(customer, cart, from));
    if (!recorded.empty() && lines == recorded.lines)
        return Recording::Unchanged;
    // Records the ledger no longer has cannot be the cart's.
    if (std::any_of(recorded.ledgerRecords.begin(), recorded.ledgerRecords.end(),
                    [&ledger](std::int64_t recno) { return recno > ledger.lastrec(); }))
        recorded.clear();
    const Recording done = recorded.empty() ? Recording::Recorded : Recording::Rewritten;

    // 1. Each line into its own record: the one it was recorded in before
    //    (rewritten only when it changed), or a new one.
    std::vector<std::int64_t> records;
    std::size_t i = 0;
    for (cart.goTop(); !cart.eof(); cart.skip(), ++i) {
        if (i < recorded.ledgerRecords.size()) {
            ledger.goTo(recorded.ledgerRecords[i]);
            if (lines[i] != recorded.lines[i] || ledger.deleted()) {
                ledger.recall();
                putLine(ledger, to, customer, today, cart, from);
            }
        } else {
            ledger.append();
            putLine(ledger, to, customer, today, cart, from);
        }
        records.push_back(ledger.recno());
    }
    // 2. Records of lines no longer in the cart sell nothing: quantity 0,
    //    marked deleted (kept, as every ledger record is).
    for (; i < recorded.ledgerRecords.size(); ++i) {
        ledger.goTo(recorded.ledgerRecords[i]);
        ledger.put(to.quantity, Value(Number::whole(0)));
        ledger.markDeleted();
    }
    recorded.ledgerRecords = std::move(records);
    recorded.lines = std::move(lines);
    unit.commit();
    return done;
}

std::string newReceiptFileName(session::Session& p, const std::string& dateText, const std::string& timeText)
{
    const std::string stem =
        "c:\\QOR_APPS\\Receipts\\receipt" + dateText + "_" + timeText.substr(0, 2) + timeText.substr(3, 2);
    std::string name = stem + ".txt";
    for (int n = 2; std::filesystem::exists(p.output.paths().resolve(name)); ++n)
        name = stem + "-" + std::to_string(n) + ".txt";
    return name;
}

Checkout PAYBILL(session::Session& p)
{
    // 0. An empty cart is no sale: nothing is recorded or printed.
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    p.areas.DBGOTOP();
    if (p.areas.eof())
        return Checkout::EmptyCart;

    // 1. The receipt, both copies, before any table is written: a receipt
    //    folder or printer that fails stops the checkout with nothing
    //    recorded, so the cart can be paid again without counting it twice.
    //    The receipt printer is opened (its setting checked) before the
    //    receipt file is made, and a receipt file whose printer copy then
    //    fails is removed: a failed checkout leaves no receipt behind.
    const Moment now = p.clock.now();
    const ReceiptHeading heading = receiptHeading(p, now);
    CARTSUMUP(p);
    output::selectPrinter(p.output, "lpt2");
    const std::string fileName = newReceiptFileName(p, heading.date, heading.time);
    output::AlternateCapture file(p.output, fileName);
    try {
        writeReceipt(p, ReceiptCopy::File, heading, "  ");
        file.close();  // closed, so synced before the sale is recorded
        output::PrinterJob job(p.output);
        writeReceipt(p, ReceiptCopy::Printer, heading, "  ");
        job.finish();
    } catch (const RuntimeError&) {
        file.close();  // closed before it is removed
        std::filesystem::remove(p.output.paths().resolve(fileName));
        throw;
    }

    // 2. The sale into the ledger, the customer into the appointment book,
    //    and the cart emptied (a cart recorded by "Save" before is only
    //    brought up to date, not recorded again); 3. committed here, so that a failure after
    //    the receipt went out says what became of it: a sale dropped whole
    //    takes its receipt file with it, and its printed copy is void.
    store::WorkAreas& a = p.areas;
    try {
        store::ActionUnit unit(a);
        SAVECART(p);
        a.DBSELECTAREA(store::tables::kAppointments.workArea);
        a.DBAPPEND();
        a.assignByAlias(store::tables::kAppointments.field("CUSTOMER"), currentCustomer(p));
        a.assignByAlias(store::tables::kAppointments.field("TIME"), Value(heading.time));
        a.assignByAlias(store::tables::kAppointments.field("DATE"), Value(p.output.DTOC(Value(now.date))));
        emptyCart(p);
        unit.commit();
    } catch (const RuntimeError& e) {
        throw withReceiptFate(p, a.explained(e), fileName);
    }
    return Checkout::Paid;
}

}  // namespace qor::sales
