#include "sales/checkout.h"

#include <filesystem>

#include "forms/program.h"
#include "sales/cart.h"
#include "sales/cart_totals.h"
#include "sales/charge_window.h"
#include "sales/receipt.h"

namespace qor::sales {

namespace {

constexpr int kLedgerArea = 7;
constexpr std::string_view kLedgerAlias = "SAVECART";
constexpr int kAppointmentsArea = 1;
constexpr std::string_view kAppointmentsAlias = "APPOINTMENTS";

Value currentCustomer(const forms::Program& p)
{
    const Value* name = p.vars.find("STOCNAME");
    return name != nullptr && name->isText() ? *name : Value("");
}

}  // namespace

void SAVECART(forms::Program& p)
{
    store::WorkAreas& a = p.areas;
    const Value customer = currentCustomer(p);
    const Value today(p.output.DATE());
    a.DBSELECTAREA(kCartArea);
    a.DBGOTOP();
    while (!a.eof()) {
        const Value item = a.fieldByAlias(kCartAlias, "ITEM");
        const Value price = a.fieldByAlias(kCartAlias, "PRICE");
        const Value quantity = a.fieldByAlias(kCartAlias, "QTY");
        const Value category = a.fieldByAlias(kCartAlias, "CATSTORE");
        a.DBSELECTAREA(kLedgerArea);
        a.DBAPPEND();
        a.assignByAlias(kLedgerAlias, "TRANSNAME", customer);
        a.assignByAlias(kLedgerAlias, "ITEM", item);
        a.assignByAlias(kLedgerAlias, "COST", price);
        a.assignByAlias(kLedgerAlias, "QUANTITY", quantity);
        a.assignByAlias(kLedgerAlias, "TRANSACTIO", today);
        a.assignByAlias(kLedgerAlias, "STOCAT", category);
        a.DBSELECTAREA(kCartArea);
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
    const Moment now = p.clock.now();
    const ReceiptHeading heading = receiptHeading(p, now);
    CARTSUMUP(p);
    const std::string fileName = newReceiptFileName(p, heading.date, heading.time);
    p.output.SET(19, Value(fileName), Value(false));
    p.output.SET(18, Value(true));
    writeReceipt(p, ReceiptCopy::File, heading, "  ");
    p.output.SET(18, Value(false));
    p.output.SET(19, Value(""), Value(false));  // closed, so synced before the sale is recorded
    p.output.SET(24, Value("lpt2"), Value(false));
    p.output.SET(23, Value(true));
    writeReceipt(p, ReceiptCopy::Printer, heading, "  ");
    p.output.SET(23, Value(false));

    // 2. The sale into the ledger, the customer into the appointment book,
    //    and the cart emptied.
    SAVECART(p);
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(kAppointmentsArea);
    a.DBAPPEND();
    a.assignByAlias(kAppointmentsAlias, "CUSTOMER", currentCustomer(p));
    a.assignByAlias(kAppointmentsAlias, "TIME", Value(heading.time));
    a.assignByAlias(kAppointmentsAlias, "DATE", Value(p.output.DTOC(Value(now.date))));
    WIPECART(p);
}

}  // namespace qor::sales
