#include "sales/windows/invoicing.h"

#include <string_view>

#include "core/shop_variables.h"
#include "forms/pick_lists.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "sales/cart.h"
#include "sales/cart_totals.h"
#include "sales/checkout.h"
#include "sales/windows/payment.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

constexpr std::string_view kWindow = "invoicing";

// "Save": the cart into the sales ledger, once (SAVECART). Pressed again
// with the cart as it was saved, it says so and writes nothing.
void saveCart(forms::Program& p)
{
    if (SAVECART(p) == Recording::Unchanged)
        p.gui.MSGINFO(Value(std::string(kCartSavedMessage)));
}

}  // namespace

void INVOICEDEPT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    vars::setDepartment(p.vars, "chargecust");
    const forms::Style rightAligned{.align = forms::Align::Right};
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .width = 705, .height = 419});
    w.label("Label_1", {30, 20, 250, 30}, "Invoicing Department", {.size = 18});
    w.monthCalendar("billdate", {420, 40});
    w.browse("listcart", {50, 110, 320, 110},
             {.headers = {"Cat", "Item", "Price", "Qty"},
              .widths = {50, 100, 50, 50},
              .fields = {"CATSTORE", "ITEM", "PRICE", "QTY"},
              .workArea = "CARTITEMS"});
    w.label("subtotal", {50, 250, 120, 24}, "Sub Total= $", rightAligned);
    w.label("GST", {50, 280, 120, 24}, "GST $", rightAligned);
    w.label("PST", {50, 310, 120, 24}, "PST $", rightAligned);
    w.button("save", {430, 240, 100, 28}, "Save", {[&p] { saveCart(p); }, "SAVECART"});
    w.button("pay", {430, 280, 100, 28}, "Pay Now",
             {[&p] { PROCESSPAYMENT(p, p.gui.value(kWindow, "grd_ttl").number()); }, "PROCESSPAYMENT"});
    w.label("Grdttl", {50, 340, 120, 24}, "Grand Total $", rightAligned);
    w.textBox("custname", {140, 60, 230, 20});
    w.numericBox("Total", {180, 250, 120, 24});
    w.numericBox("gst_ttl", {180, 280, 120, 24});
    w.numericBox("pst_ttl", {180, 310, 120, 24});
    w.numericBox("grd_ttl", {180, 340, 120, 24});
    w.button("Button_1", {430, 320, 100, 28}, "Close Window", [&p] { p.gui.release(kWindow); });
    w.button("Button_2", {20, 60, 100, 28}, "Customer", {[&p] { INVOICECUST(p); }, "INVOICECUST"});
    w.end();
    p.gui.center(kWindow);
    CARTTOTAL(p);
    // The totals leave the cart at its end, where a grid shows no rows:
    // the grid starts from the first cart line.
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    p.areas.DBGOTOP();
    p.gui.activate(kWindow);
}

void CARTTOTAL(forms::Program& p)
{
    forms::OperationScope scope(p, "CARTTOTAL");
    const SaleTotals totals = cartTotals(p);
    p.gui.setValue(kWindow, "Total", totals.subtotal);
    p.gui.setValue(kWindow, "gst_ttl", totals.gst);
    p.gui.setValue(kWindow, "pst_ttl", totals.pst);
    p.gui.setValue(kWindow, "grd_ttl", totals.grandTotal());
}

void INVOICECUST(forms::Program& p)
{
    // A list open for another window is that window's choice: it comes to
    // the front and nothing is taken from it here.
    if (!forms::LISTSELCUST(p))
        return;
    // The operator may have closed this window while the list was open.
    const Value name = p.areas.fieldByAlias("CUSTOMERS", "NAME");
    vars::setSaleCustomer(p.vars, name);
    if (p.gui.isOpen(kWindow))
        p.gui.setValue(kWindow, "custname", name);
}

}  // namespace qor::sales
