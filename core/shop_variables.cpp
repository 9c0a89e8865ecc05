/*
 * Reads and writes fixed variable names in the PublicVariables it is given and keeps no state of
 * its own. Setters wrap their arguments as Values, and readers hand back copies, so a result does
 * not follow later assignments. What a reader gives for a missing variable differs: nil, no value,
 * false or a thrown error.
 */
#include "core/shop_variables.h"

#include "core/error.h"

namespace qor::vars {

namespace {

// Nil stands only for a missing variable; one declared but not assigned yields false.
Value orNil(const PublicVariables& v, std::string_view name)
{
    const Value* value = v.find(name);
    return value != nullptr ? *value : Value();
}

}  // namespace

void setSaleCustomer(PublicVariables& v, Value name)
{
    v.assign("STOCNAME", std::move(name));
}

std::optional<std::string> saleCustomer(const PublicVariables& v)
{
    const Value* name = v.find("STOCNAME");
    // The kind is checked because text() throws on anything else, including the false a merely
    // declared variable holds.
    if (name == nullptr || !name->isText())
        return std::nullopt;
    return name->text();
}

void declareAppointmentCustomer(PublicVariables& v)
{
    // Leaves a name that was assigned earlier in place.
    v.declare("CUSTNAME");
}

void setAppointmentCustomer(PublicVariables& v, Value name)
{
    v.assign("CUSTNAME", std::move(name));
}

void setDepartment(PublicVariables& v, std::string_view department)
{
    v.assign("DEPT", Value(std::string(department)));
}

Value department(const PublicVariables& v)
{
    const Value* value = v.find("DEPT");
    // The same value a declared but unassigned variable has, so callers see no difference between
    // the two.
    return value != nullptr ? *value : Value(false);
}

void setPaymentReference(PublicVariables& v, std::string reference)
{
    v.assign("PAYREF", Value(std::move(reference)));
}

std::string paymentReference(const PublicVariables& v)
{
    const Value* value = v.find("PAYREF");
    if (value == nullptr || !value->isText())
        throw RuntimeError::verbatim("PAYREF: no payment reference was set");
    return value->text();
}

void setPaymentType(PublicVariables& v, std::string_view type)
{
    v.assign("PAYTYPE", Value(std::string(type)));
}

void setCashPayment(PublicVariables& v, const Number& received, const Number& change)
{
    v.assign("CASHPAYMENT", Value(received));
    v.assign("CSHCHANGE", Value(change));
}

void setCartTotals(PublicVariables& v, const Number& items, const Number& gst, const Number& pst, const Number& grand)
{
    v.assign("ITMTTL", Value(items));
    v.assign("GSTTTL", Value(gst));
    v.assign("PSTTTL", Value(pst));
    v.assign("GRDTTL", Value(grand));
}

CartTotals cartTotals(const PublicVariables& v)
{
    return {orNil(v, "ITMTTL"), orNil(v, "GSTTTL"), orNil(v, "PSTTTL"), orNil(v, "GRDTTL")};
}

void setReportTotals(PublicVariables& v, const Number& subtotal, const Number& gst, const Number& pst,
                     const Number& grand)
{
    // Only SUBTTL is separate from the cart's names. The other three are shared, so whichever of
    // setReportTotals and setCartTotals ran last decides what cartTotals returns for them.
    v.assign("SUBTTL", Value(subtotal));
    v.assign("GSTTTL", Value(gst));
    v.assign("PSTTTL", Value(pst));
    v.assign("GRDTTL", Value(grand));
}

void setPickedItem(PublicVariables& v, Value item, Value price, std::string_view category)
{
    v.assign("ITM", std::move(item));
    v.assign("PR3", std::move(price));
    v.assign("CATEGORY", Value(std::string(category)));
}

void clearPickedItem(PublicVariables& v)
{
    // CATEGORY is not touched, so pickedItem still returns the last category after a clear.
    v.assign("ITM", Value(" "));
    v.assign("PR3", Value(Number::whole(0)));
}

PickedItem pickedItem(const PublicVariables& v)
{
    return {orNil(v, "ITM"), orNil(v, "PR3"), orNil(v, "CATEGORY")};
}

}  // namespace qor::vars
