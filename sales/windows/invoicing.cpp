#include "sales/windows/invoicing.h"

#include <array>
#include <string>
#include <string_view>

#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/pick_lists.h"
#include "forms/program.h"
#include "sales/cart.h"
#include "sales/cart_totals.h"
#include "sales/checkout.h"
#include "sales/windows/payment.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

// "Save": the cart into the sales ledger, once (SAVECART). Pressed again
// with the cart as it was saved, it says so and writes nothing.
void saveCart(forms::Program& p)
{
    if (SAVECART(p) == Recording::Unchanged)
        p.gui.MSGINFO(Value(std::string(kCartSavedMessage)));
}

// "Pay Now": the payment of the grand total shown.
void payInvoice(forms::Program& p);

constexpr forms::Style kRightAligned{.align = forms::Align::Right};
namespace control = forms::control;
constexpr std::array kControls = {
    control::label("Label_1", {30, 20, 250, 30}, "Invoicing Department", {.size = 18}),
    control::monthCalendar("billdate", {420, 40}),
    control::browse("listcart", {50, 110, 320, 110}),
    control::label("subtotal", {50, 250, 120, 24}, "Sub Total= $", kRightAligned),
    control::label("GST", {50, 280, 120, 24}, "GST $", kRightAligned),
    control::label("PST", {50, 310, 120, 24}, "PST $", kRightAligned),
    control::button("save", {430, 240, 100, 28}, "Save", {saveCart, "SAVECART"}),
    control::button("pay", {430, 280, 100, 28}, "Pay Now", {payInvoice, "PROCESSPAYMENT"}),
    control::label("Grdttl", {50, 340, 120, 24}, "Grand Total $", kRightAligned),
    control::textBox("custname", {140, 60, 230, 20}),
    control::numericBox("Total", {180, 250, 120, 24}),
    control::numericBox("gst_ttl", {180, 280, 120, 24}),
    control::numericBox("pst_ttl", {180, 310, 120, 24}),
    control::numericBox("grd_ttl", {180, 340, 120, 24}),
    control::closeButton("Button_1", {430, 320, 100, 28}, "Close Window"),
    control::button("Button_2", {20, 60, 100, 28}, "Customer", {INVOICECUST, "INVOICECUST"}),
};
constexpr forms::WindowDescription kWindow{.name = "invoicing", .width = 705, .height = 419, .controls = kControls};
constexpr forms::ControlOf<kWindow> kCartGrid{"listcart"};
constexpr forms::ControlOf<kWindow> kCustomerName{"custname"};
constexpr forms::ControlOf<kWindow> kSubtotal{"Total"};
constexpr forms::ControlOf<kWindow> kGst{"gst_ttl"};
constexpr forms::ControlOf<kWindow> kPst{"pst_ttl"};
constexpr forms::ControlOf<kWindow> kGrandTotal{"grd_ttl"};

void payInvoice(forms::Program& p)
{
    PROCESSPAYMENT(p, p.gui.value(kGrandTotal).number());
}

}  // namespace

void INVOICEDEPT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    vars::setDepartment(p.vars, "chargecust");
    forms::DescribedWindow<kWindow> w(p.gui);
    w.bind(kCartGrid, forms::BrowseSpec{.headers = {"Cat", "Item", "Price", "Qty"},
                                        .widths = {50, 100, 50, 50},
                                        .fields = {std::string(cart::kCategory.name), std::string(cart::kItem.name),
                                                   std::string(cart::kPrice.name), std::string(cart::kQuantity.name)},
                                        .workArea = std::string(store::tables::kCartItems.alias)});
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
    p.gui.setValue(kSubtotal, totals.subtotal);
    p.gui.setValue(kGst, totals.gst);
    p.gui.setValue(kPst, totals.pst);
    p.gui.setValue(kGrandTotal, totals.grandTotal());
}

void INVOICECUST(forms::Program& p)
{
    // A list open for another window is that window's choice: it comes to
    // the front and nothing is taken from it here.
    if (!forms::LISTSELCUST(p))
        return;
    // The operator may have closed this window while the list was open.
    const Value name = p.areas.fieldByAlias(store::tables::kCustomers.field("NAME"));
    vars::setSaleCustomer(p.vars, name);
    if (p.gui.isOpen(kWindow))
        p.gui.setValue(kCustomerName, name);
}

}  // namespace qor::sales
