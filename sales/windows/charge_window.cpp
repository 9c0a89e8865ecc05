#include "sales/windows/charge_window.h"

#include <string>
#include <string_view>

#include "core/shop_variables.h"
#include "forms/pick_lists.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/window_definition.h"
#include "sales/cart.h"
#include "sales/checkout.h"
#include "sales/windows/print_choice.h"
#include "store/action_unit.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

constexpr std::string_view kWindow = "chargecustomer";

// The current selection as Add to Cart stores it. Before the first pick of
// the run the variables hold nothing usable; the add then starts from the
// state every add leaves behind.
Value selected(const Value& picked, const Value& none)
{
    return picked.typeLetter() != none.typeLetter() ? none : picked;
}

// "Pay Now": the checkout, then the emptied cart on show. An empty cart is
// no sale, and the operator is told so.
void payNow(forms::Program& p)
{
    if (PAYBILL(p) == Checkout::EmptyCart) {
        p.gui.MSGINFO(Value(std::string(kEmptyCartMessage)));
        return;
    }
    if (p.gui.isOpen(kWindow))
        p.gui.refresh(kWindow, "cart");
}

}  // namespace

void CHARGECUST(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    using forms::Align;
    auto w = p.gui.defineWindow(
        {.name = std::string(kWindow), .width = 754, .height = 420, .init = {[&p] { WIPECART(p); }, "WIPECART"}});
    w.label("Label_2", {40, 20, 240, 30}, "Enter Charges.", {.size = 18});
    w.browse("cart", {350, 60, 350, 290},
             {.headers = {" Item", "Price", "Qty"},
              .widths = {100, 100, 80},
              .fields = {"ITEM", "PRICE", "QTY"},
              .workArea = std::string(store::tables::kCartItems.alias),
              .lock = true,
              .allowEdit = true});
    w.label("Customer", {40, 70, 80, 20}, "Customers");
    w.button("service", {220, 160, 100, 28}, "Service", {[&p] { forms::LISTSELSERVICE(p); }, "LISTSELSERVICE"});
    w.button("products", {220, 200, 100, 28}, "Products", {[&p] { forms::LISTSELPROD(p); }, "LISTSELPROD"});
    w.label("qty", {50, 170, 70, 20}, "Quantity");
    w.label("Discount", {50, 210, 70, 20}, "discount %");
    w.button("add2cart", {40, 260, 100, 28}, "Add to Cart", {[&p] { ADDTOCART(p); }, "ADDTOCART"});
    w.button("Pay", {190, 260, 100, 28}, "Pay Now", {[&p] { payNow(p); }, "PAYBILL"});
    w.textBox("custname", {130, 70, 180, 20});
    w.numericBox("Quantity", {140, 170, 60, 20}, "1");
    w.numericBox("disc", {140, 210, 50, 20}, "0");
    w.button("Button_1", {80, 110, 180, 28}, "Customer Look Up", {[&p] { INVCUST(p); }, "INVCUST"});
    w.label("Label_1", {380, 20, 270, 30}, "Shopping Cart Items", {.size = 14, .align = Align::Center});
    w.button("Button_2", {30, 300, 150, 28}, "Empty/New Cart", {[&p] { EMPTYCART(p); }, "EMPTYCART"});
    w.button("Button_3", {50, 340, 100, 28}, "Close Window", [&p] { p.gui.release(kWindow); });
    w.button("Button_4", {180, 340, 150, 28}, "Print / Save Invoice", {[&p] { PRINTSAVEINV(p); }, "PRINTSAVEINV"});
    w.end();
    p.gui.center(kWindow);
    p.gui.activate(kWindow);
}

void WIPECART(forms::Program& p)
{
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    emptyCart(p);
    if (p.gui.isOpen(kWindow))
        p.gui.refresh(kWindow, "cart");
}

void EMPTYCART(forms::Program& p)
{
    p.areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    p.areas.DBGOTOP();
    WIPECART(p);
    p.gui.MSGINFO(Value("Task Done!"));
}

void INVCUST(forms::Program& p)
{
    // A list already open stays as it is; its own call takes the choice.
    if (!forms::LISTSELCUST(p))
        return;
    const Value name = p.areas.fieldByAlias("CUSTOMERS", "NAME");
    if (p.gui.isOpen(kWindow))
        p.gui.setValue(kWindow, "custname", name);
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
    Value quantity = p.gui.value(kWindow, "Quantity");
    if (quantity.number() < Number::whole(1))
        quantity = Value(Number::whole(1));
    if (!forms::numberFits(p, store::tables::kCartItems.alias, "PRICE", "Price", price) ||
        !forms::numberFits(p, store::tables::kCartItems.alias, "QTY", "Quantity", quantity))
        return;
    {
        store::ActionUnit unit(p.areas);
        p.areas.DBAPPEND();
        p.areas.assignByAlias(store::tables::kCartItems.alias, "ITEM", item);
        p.areas.assignByAlias(store::tables::kCartItems.alias, "PRICE", price);
        p.areas.assignByAlias(store::tables::kCartItems.alias, "QTY", quantity);
        p.areas.assignByAlias(store::tables::kCartItems.alias, "CATSTORE", category);
        unit.commit();
    }
    p.gui.refresh(kWindow, "cart");
    p.gui.MSGINFO(Value("Item Processed!!"));
    vars::clearPickedItem(p.vars);
}

}  // namespace qor::sales
