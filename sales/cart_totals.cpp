/*
 * Turns sale lines into a subtotal, two taxes and a grand total. cartTotals walks the cart table
 * from its first record, checks the type of each value it uses and feeds the line to
 * SaleTotals::addLine. CARTSUMUP runs that walk and then stores the four amounts as public
 * variables, where the receipt reads them.
 */
#include "sales/cart_totals.h"

#include "core/shop_variables.h"
#include "sales/cart.h"
#include "session/session.h"
#include "store/errors.h"
#include "store/required_field.h"
#include "store/table_layouts.h"

namespace qor::sales {

namespace {

// The rates as the program writes them: two-decimal constants, so a tax
// carries the amount's decimals plus two.
const Number kGstRate = Number::decimal(0.05, 2);
const Number kPstRate = Number::decimal(0.07, 2);

const Number& numberIn(const Value& value, std::string_view field)
{
    if (!value.isNumber())
        throw store::dataTypeError(field);
    return value.number();
}

const std::string& textIn(const Value& value, std::string_view field)
{
    if (!value.isText())
        throw store::dataTypeError(field);
    return value.text();
}

}  // namespace

void SaleTotals::addLine(const Number& amount, std::string_view category)
{
    subtotal = subtotal + amount;
    // A product line of 2 at 10.00 adds 20.00 to the subtotal, 1.00 GST and 1.40 PST; a service
    // line of that amount adds no PST.
    gst = gst + kGstRate * amount;
    if (isProductLine(category))
        pst = pst + kPstRate * amount;
}

SaleTotals cartTotals(session::Session& program)
{
    store::WorkAreas& areas = program.areas;
    areas.DBSELECTAREA(store::tables::kCartItems.workArea);
    areas.DBGOTOP();
    store::WorkArea& cart = areas.current();
    const CartFields f(cart);
    SaleTotals totals;
    while (!areas.eof()) {
        const Number amount =
            numberIn(cart.get(f.price), cart::kPrice.name) * numberIn(cart.get(f.quantity), cart::kQuantity.name);
        totals.addLine(amount, textIn(cart.get(f.category), cart::kCategory.name));
        // Moves the selected area, which is the one `cart` refers to, so nothing in the loop may
        // select another.
        areas.DBSKIP();
    }
    return totals;
}

Number CARTSUMUP(session::Session& program)
{
    const SaleTotals totals = cartTotals(program);
    const Number grand = totals.grandTotal();
    vars::setCartTotals(program.vars, totals.subtotal, totals.gst, totals.pst, grand);
    return grand;
}

}  // namespace qor::sales
