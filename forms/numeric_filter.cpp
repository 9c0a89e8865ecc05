/*
 * Reduces typed text to the characters of a number while keeping the caret in step, and reads such
 * text into a Number, giving zero for what is not one.
 */
#include "forms/numeric_filter.h"

#include <charconv>
#include <cstdlib>

namespace qor::forms {

FilteredInput filterNumericInput(std::string_view typed, int caret)
{
    // Found in the raw text, so a minus behind a dropped letter goes too: "a-5" becomes "5", but "
    // -5" becomes "-5".
    const std::size_t firstNonBlank = typed.find_first_not_of(' ');
    FilteredInput out;
    bool pointSeen = false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        bool keep = false;
        if (c >= '0' && c <= '9')
            keep = true;
        else if (c == '-')
            keep = (i == firstNonBlank);
        else if (c == '.' && !pointSeen)
            keep = pointSeen = true;
        if (keep) {
            out.text += c;
            // Only kept characters before the old caret advance the new one: "1a2" with caret 2
            // gives "12" with caret 1.
            if (static_cast<int>(i) < caret)
                ++out.caret;
        }
    }
    return out;
}

Number numberFromBoxText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return Number::whole(0);
    text.remove_prefix(first);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);

    // A sign, digits, at most one point, digits; at least one digit.
    std::size_t i = (text.front() == '-') ? 1 : 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
            if (point)
                ++decimals;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return Number::whole(0);
        }
    }
    // Catches "-", "." and "-.", which pass the loop.
    if (digits == 0)
        return Number::whole(0);
    const std::string copy(text);
    const double value = std::strtod(copy.c_str(), nullptr);
    // A bare trailing point still selects decimal: "5." has 0 decimals, while "5" is whole.
    return decimals == 0 && !point ? Number::whole(value) : Number::decimal(value, decimals);
}

}  // namespace qor::forms
