// The shop program's public variables, each behind one named, typed
// accessor, so no operation spells a variable's name.
//
// The names stay what they always were (STOCNAME, GRDTTL, ...): templates
// and reports expand them by name, so renaming one would change what the
// operator's printouts show. A reader of a variable that was never assigned
// gets what the callers have always treated as "nothing yet": nil for
// values, no name for the customer.
//
// Errors: paymentReference() before any reference was set is a programming
// error (RuntimeError, verbatim message).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/number.h"
#include "core/public_variables.h"
#include "core/value.h"

namespace qor::vars {

// STOCNAME: the customer of the sale or call under way.
void setSaleCustomer(PublicVariables& v, Value name);
// Its text; none while it holds no text.
std::optional<std::string> saleCustomer(const PublicVariables& v);

// CUSTNAME: the customer of the appointment on display.
void declareAppointmentCustomer(PublicVariables& v);
void setAppointmentCustomer(PublicVariables& v, Value name);

// DEPT: which window asked for a customer ("chargecust", "attdcust").
void setDepartment(PublicVariables& v, std::string_view department);
// Its value; false when never set.
Value department(const PublicVariables& v);

// PAYREF: the payment reference printed on the invoice.
void setPaymentReference(PublicVariables& v, std::string reference);
std::string paymentReference(const PublicVariables& v);
// PAYTYPE: "CARD", "CHEQUE" or "CASH".
void setPaymentType(PublicVariables& v, std::string_view type);
// CASHPAYMENT and CSHCHANGE: the cash received and the change given.
void setCashPayment(PublicVariables& v, const Number& received, const Number& change);

// The cart's totals: ITMTTL, GSTTTL, PSTTTL, GRDTTL.
struct CartTotals {
    Value items, gst, pst, grand;  // nil when never set
};
void setCartTotals(PublicVariables& v, const Number& items, const Number& gst, const Number& pst, const Number& grand);
CartTotals cartTotals(const PublicVariables& v);

// An income report's totals: SUBTTL, GSTTTL, PSTTTL, GRDTTL.
void setReportTotals(PublicVariables& v, const Number& subtotal, const Number& gst, const Number& pst,
                     const Number& grand);

// ITM, PR3 and CATEGORY: the product or service picked for the cart.
struct PickedItem {
    Value item, price, category;  // nil when never set
};
void setPickedItem(PublicVariables& v, Value item, Value price, std::string_view category);
// After an add: the item and price back to "nothing picked" (" " and 0).
void clearPickedItem(PublicVariables& v);
PickedItem pickedItem(const PublicVariables& v);

}  // namespace qor::vars
