#include "sales/checkout.h"

#include <filesystem>

#include "core/error.h"
#include "core/shop_variables.h"
#include "forms/program.h"
#include "output/print_scopes.h"
#include "sales/cart.h"
#include "sales/cart_totals.h"
#include "sales/charge_window.h"
#include "sales/receipt.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

constexpr std::string_view kLedgerAlias = "SAVECART";
constexpr std::string_view kAppointmentsAlias = "APPOINTMENTS";

Value currentCustomer(const forms::Program& p)
{
    return Value(vars::saleCustomer(p.vars).value_or(""));
}

}  // namespace

void SAVECART(forms::Program& p)
{
    store::WorkAreas& a = p.areas;
    const Value customer = currentCustomer(p);
    const Value today(p.output.DATE());
    a.DBSELECTAREA(store::tables::kCartItems.workArea);
    a.DBGOTOP();
    while (!a.eof()) {
        const Value item = a.fieldByAlias(store::tables::kCartItems.alias, "ITEM");
        const Value price = a.fieldByAlias(store::tables::kCartItems.alias, "PRICE");
        const Value quantity = a.fieldByAlias(store::tables::kCartItems.alias, "QTY");
        const Value category = a.fieldByAlias(store::tables::kCartItems.alias, "CATSTORE");
        a.DBSELECTAREA(store::tables::kSaveCart.workArea);
        a.DBAPPEND();
        a.assignByAlias(kLedgerAlias, "TRANSNAME", customer);
        a.assignByAlias(kLedgerAlias, "ITEM", item);
        a.assignByAlias(kLedgerAlias, "COST", price);
        a.assignByAlias(kLedgerAlias, "QUANTITY", quantity);
        a.assignByAlias(kLedgerAlias, "TRANSACTIO", today);
        a.assignByAlias(kLedgerAlias, "STOCAT", category);
        a.DBSELECTAREA(store::tables::kCartItems.workArea);
        a.DBSKIP();
    }
}

std::string newReceiptFileName(forms::Program& p, const std::string& dateText, const std::string& timeText)
{
    const std::string stem =
        "c:\\QOR_APPS\\Receipts\\receipt" + dateText + "_" + timeText.substr(0, 2) + timeText.substr(3, 2);
    std::string name = stem + ".txt";
    for (int n = 2; std::filesystem::exists(p.output.paths().resolve(name)); ++n)
        name = stem + "-" + std::to_string(n) + ".txt";
    return name;
}

void PAYBILL(forms::Program& p)
{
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
    //    and the cart emptied.
    SAVECART(p);
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.DBAPPEND();
    a.assignByAlias(kAppointmentsAlias, "CUSTOMER", currentCustomer(p));
    a.assignByAlias(kAppointmentsAlias, "TIME", Value(heading.time));
    a.assignByAlias(kAppointmentsAlias, "DATE", Value(p.output.DTOC(Value(now.date))));
    WIPECART(p);
}

}  // namespace qor::sales
