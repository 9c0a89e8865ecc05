/*
 * Turns values into display text: valueText tests the value's type and passes numbers and dates to
 * the two helpers, which use the output layer's forms.
 */
#include "forms/value_text.h"

#include "core/names.h"
#include "output/number_text.h"

namespace qor::forms {

std::string shownNumber(const Number& n)
{
    return std::string(trimmedBlanks(output::numberText(n)));
}

std::string shownDate(const Date& d, const output::DateFormat& format)
{
    return format.dateText(d);
}

std::string valueText(const Value& v, const output::DateFormat& format)
{
    if (v.isText())
        return v.text();
    if (v.isNumber())
        return shownNumber(v.number());
    if (v.isDate())
        return shownDate(v.date(), format);
    if (v.isLogical())
        return v.logical() ? ".T." : ".F.";
    return "NIL";
}

// The result views the caller's characters, so it must not outlive them; an all-blank text gives
// an empty view.
std::string_view withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace qor::forms
