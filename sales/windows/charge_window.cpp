/*
 * Puts a sale together around the cart table. CHARGECUST defines the window with WIPECART as its
 * init action and binds the grid to the cart's work area. The pick lists and the cart meet in the
 * public variables: ADDTOCART reads the picked item from there, adds the quantity from its box and
 * appends a line, while INVCUST leaves the customer there for the sale. Code that changes the cart
 * refreshes the grid afterwards, since the grid shows the table and not a copy kept here.
 */
#include "sales/windows/charge_window.h"

#include <array>
#include <string>
#include <string_view>

#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/pick_lists.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "sales/cart.h"
#include "sales/checkout.h"
#include "sales/windows/print_choice.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

// The current selection as Add to Cart stores it. Before the first pick of
// the run the variables hold nothing usable; the add then starts from the
// state every add leaves behind.
Value selected(const Value& picked, const Value& none)
{
    // Only the type is compared, not the content: a price that is not numeric becomes 0, while a
    // numeric price of any size passes through.
    return picked.typeLetter() != none.typeLetter() ? none : picked;
}

// Declared ahead because the control table names it, while its body needs handles that are built
// from that same table.
void payNow(forms::Program& p);
// The pick lists, whose answer the charge window does not need.
void pickService(forms::Program& p)
{
    forms::LISTSELSERVICE(p);
}
void pickProduct(forms::Program& p)
{
    forms::LISTSELPROD(p);
}

using forms::Align;
namespace control = forms::control;
// Service, Products and Pay Now run local wrappers but carry the names LISTSELSERVICE, LISTSELPROD
// and PAYBILL beside them.
constexpr std::array kChargeControls = {
    control::label("Label_2", {40, 20, 240, 30}, "Enter Charges.", {.size = 18}),
    control::browse("cart", {350, 60, 350, 290}),
    control::label("Customer", {40, 70, 80, 20}, "Customers"),
    control::button("service", {220, 160, 100, 28}, "Service", {pickService, "LISTSELSERVICE"}),
    control::button("products", {220, 200, 100, 28}, "Products", {pickProduct, "LISTSELPROD"}),
    control::label("qty", {50, 170, 70, 20}, "Quantity"),
    control::label("Discount", {50, 210, 70, 20}, "discount %"),
    control::button("add2cart", {40, 260, 100, 28}, "Add to Cart", {ADDTOCART, "ADDTOCART"}),
    control::button("Pay", {190, 260, 100, 28}, "Pay Now", {payNow, "PAYBILL"}),
    control::textBox("custname", {130, 70, 180, 20}),
    control::numericBox("Quantity", {140, 170, 60, 20}, "1"),
    control::numericBox("disc", {140, 210, 50, 20}, "0"),
    control::button("Button_1", {80, 110, 180, 28}, "Customer Look Up", {INVCUST, "INVCUST"}),
    control::label("Label_1", {380, 20, 270, 30}, "Shopping Cart Items", {.size = 14, .align = Align::Center}),
    control::button("Button_2", {30, 300, 150, 28}, "Empty/New Cart", {EMPTYCART, "EMPTYCART"}),
    control::closeButton("Button_3", {50, 340, 100, 28}, "Close Window"),
    control::button("Button_4", {180, 340, 150, 28}, "Print / Save Invoice", {PRINTSAVEINV, "PRINTSAVEINV"}),
};

}  // namespace

constexpr forms::WindowDescription kChargeWindow{
    .name = "chargecustomer", .width = 754, .height = 420, .controls = kChargeControls};
constexpr forms::ControlOf<kChargeWindow> kChargeCustomerName{"custname"};

namespace {

constexpr forms::ControlOf<kChargeWindow> kCart{"cart"};
constexpr forms::ControlOf<kChargeWindow> kQuantity{"Quantity"};
constexpr const forms::WindowDescription& kWindow = kChargeWindow;

// "Pay Now": the checkout, then the emptied cart on show. An empty cart is
// no sale, and the operator is told so.
void payNow(forms::Program& p)
{
    // Nothing was sold in this case, so the grid needs no refresh.
    if (PAYBILL(p) == Checkout::EmptyCart) {
        p.gui.MSGINFO(Value(std::string(kEmptyCartMessage)));
        return;
    }
    // The window may be gone by the time the checkout returns, and only an open one has a grid to
    // refresh.
    if (p.gui.isOpen(kWindow))
        p.gui.refresh(kCart);
}

}  // namespace

void CHARGECUST(forms::Program& p)
{
    // Returning here also spares the cart: the window is not defined anew, so opening it twice
    // does not empty a sale in progress.
    if (p.gui.raiseIfOpen(kWindow))
        return;
    // Capturing p by reference holds because activate below returns only once the window has been
    // released.
    forms::DescribedWindow<kChargeWindow> w(p.gui, {[&p] { WIPECART(p); }, "WIPECART"});
    // Headers, widths and fields run in parallel: the third column is "Qty", 80 wide, showing the
    // cart's quantity field.
    w.bind(kCart, forms::BrowseSpec{.headers = {" Item", "Price", "Qty"},
                                    .widths = {100, 100, 80},
                                    .fields = {std::string(cart::kItem.name), std::string(cart::kPrice.name),
                                               std::string(cart::kQuantity.name)},
                                    .workArea = std::string(store::tables::kCartItems.alias),
                                    .lock = true,
                                    .allowEdit = true});
    w.end();
    p.gui.center(kWindow);
    p.gui.activate(kWindow);
}

void WIPECART(forms::Program& p)
{
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    emptyCart(p);
    // As the init action this can run before the window counts as open, hence the test.
    if (p.gui.isOpen(kWindow))
        p.gui.refresh(kCart);
}

void EMPTYCART(forms::Program& p)
{
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    p.areas.DBGOTOP();
    WIPECART(p);
    // Comes after WIPECART so the grid is already empty when the message appears.
    p.gui.MSGINFO(Value("Task Done!"));
}

void INVCUST(forms::Program& p)
{
    // A list already open stays as it is; its own call takes the choice.
    if (!forms::LISTSELCUST(p))
        return;
    // Read by alias, so the customer's name is found whichever work area is current.
    const Value name = p.areas.fieldByAlias(store::tables::kCustomers.field("NAME"));
    if (p.gui.isOpen(kWindow))
        p.gui.setValue(kChargeCustomerName, name);
    // Set even when the window has been closed meanwhile, so the choice still reaches the sale.
    vars::setSaleCustomer(p.vars, name);
}

void ADDTOCART(forms::Program& p)
{
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    p.areas.DBGOTOP();
    const vars::PickedItem picked = vars::pickedItem(p.vars);
    const Value item = selected(picked.item, Value(" "));
    const Value price = selected(picked.price, Value(Number::whole(0)));
    const Value category = selected(picked.category, Value(""));
    Value quantity = p.gui.value(kQuantity);
    // A quantity of 0, -3 or 0.5 becomes 1, while 1.5 stays as typed.
    if (quantity.number() < Number::whole(1))
        quantity = Value(Number::whole(1));
    // Both checks come before the append, so a refusal leaves no partial line. The price is tested
    // first; if it fails, the quantity is not looked at.
    if (!forms::numberFits(p, store::tables::kCartItems.alias, cart::kPrice.name, "Price", price) ||
        !forms::numberFits(p, store::tables::kCartItems.alias, cart::kQuantity.name, "Quantity", quantity))
        return;
    addCartLine(p, item, price, quantity, category);
    p.gui.refresh(kCart);
    p.gui.MSGINFO(Value("Item Processed!!"));
    // Reached only after a successful add, so a second press does not append the same pick again.
    vars::clearPickedItem(p.vars);
}

}  // namespace qor::sales
