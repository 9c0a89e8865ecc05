#include "forms/value_text.h"

#include <cstdio>

namespace qor::forms {

// Stand-in until the output layer's number and date texts are merged: the
// one-argument STR form (integer width, then the decimals) and the
// four-digit-year DTOC form.
std::string shownNumber(const Number& n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", n.decimals(), n.value());
    std::string text = buffer;
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);  // no "-0.00"
    return text;
}

std::string shownDate(const Date& d)
{
    if (d.isEmpty())
        return "  /  /    ";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", d.month(), d.day(), d.year());
    return buffer;
}

std::string valueText(const Value& v)
{
    if (v.isText())
        return v.text();
    if (v.isNumber())
        return shownNumber(v.number());
    if (v.isDate())
        return shownDate(v.date());
    if (v.isLogical())
        return v.logical() ? ".T." : ".F.";
    return "NIL";
}

std::string_view withoutTrailingBlanks(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace qor::forms
