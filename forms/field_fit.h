// Whether a value the operator typed fits the field it goes to, said in the
// operator's words when it does not.
//
// Text fits a character field when whatever passes the field's width is
// blanks (the store drops them); a number fits a numeric field when its
// text has room in the field's width and decimals. Other kinds always fit
// here (the store checks the kind itself).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/value.h"
#include "store/field.h"

namespace qor::forms {

// Empty when `value` fits `field`; otherwise the message naming `caption`:
//   "Customer does not fit its field: it holds 30 characters"
//   "Price does not fit its field: the largest value it holds is 9999999.99"
//   "Price does not fit its field: the smallest value it holds is -999999.99"
std::optional<std::string> misfit(std::string_view caption, const store::FieldInfo& field, const Value& value);

}  // namespace qor::forms
