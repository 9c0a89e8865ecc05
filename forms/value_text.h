// How the form layer shows values as text: numbers in numeric boxes and grid
// cells, dates in grid cells, any value in a message box or a script check.
//
// Numbers and dates take the output layer's text forms (STR and DTOC with
// the program's date format); this header is the form layer's one door to
// them.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"
#include "output/date_text.h"

namespace qor::forms {

// The number text without its leading blanks: "12.50", "7".
std::string shownNumber(const Number& n);
// The date text in the program's date format: "09/25/2017".
std::string shownDate(const Date& d, const output::DateFormat& format);
// Any value as the program shows it: text as it is, a number as
// shownNumber, a date as shownDate, a logical as ".T."/".F.", nil as "NIL".
std::string valueText(const Value& v, const output::DateFormat& format);
// Text without its trailing blanks.
std::string_view withoutTrailingBlanks(std::string_view s);

}  // namespace qor::forms
