// The input filter of a numeric text box.
//
// After every change of the text: digits stay; a "-" stays only when it is
// the first character that is not a blank; the first "." stays and any later
// one is removed; every other character (blanks included) is removed. The
// caret stays after the last character typed: it keeps its place among the
// characters that stay.
#pragma once

#include <string>
#include <string_view>

#include "core/number.h"

namespace qor::forms {

struct FilteredInput {
    std::string text;
    int caret = 0;
};

// `caret` is the caret position in `typed` (after the character just typed).
FilteredInput filterNumericInput(std::string_view typed, int caret);

// The number a numeric box's text reads as: its decimals are the digits typed
// after the point; an empty or unreadable text ("", "-", ".") reads as 0.
Number numberFromBoxText(std::string_view text);

}  // namespace qor::forms
