// Numbers as text: STR and the text of a number in a print line.
//
// Every number carries its own integer width and decimals (core/number.h);
// these decide its text unless a width and decimals are given.
//
// Promises, for every form below:
//  - The value is first reduced to 16 significant digits, then rounded at
//    the last decimal shown, halves away from zero, working on the decimal
//    digits (so 0.625 -> "0.63", 12.125 -> "12.13", 1.005 -> "1.01", as a
//    person reading the digits expects, whatever the binary value is).
//  - The text is right-aligned in the total width with blanks in front; a
//    minus sign stands directly before the first digit; a number between
//    -1 and 1 shows a 0 before the point. A value that rounds to zero shows
//    no minus sign.
//  - When the digits before the point do not fit (or the value is not a
//    finite number), the whole text is "*" repeated over the total width.
//
// Errors: STR of anything that is not a number is BASE/1099 "Argument
// error: STR".
#pragma once

#include <optional>
#include <string>

#include "core/number.h"
#include "core/value.h"

namespace qor::output {

// STR with one argument: the number's own integer width, and when it has
// decimals, a point and that many digits. Leading blanks included; the
// numeric text boxes of the forms show this text trimmed.
std::string numberText(const Number& n);
// STR with a width only: that total width, no decimals; a width of 0 or less
// means 10.
std::string numberText(const Number& n, int width);
// STR with a width and decimals: that total width, point and decimals
// included. A width of 0 or less means 10; negative decimals mean none.
std::string numberText(const Number& n, int width, int decimals);

// The text of a number as a print-line item: its own integer width, and the
// fixed decimals instead of its own when `fixedDecimals` is given.
std::string numberItemText(const Number& n, std::optional<int> fixedDecimals);

// The same texts appended to `out` (the print-line writer builds a whole
// line in one buffer).
void appendNumberText(std::string& out, double value, int totalWidth, int decimals);
void appendNumberItemText(std::string& out, const Number& n, std::optional<int> fixedDecimals);

// STR over program values.
std::string STR(const Value& number);
std::string STR(const Value& number, int width);
std::string STR(const Value& number, int width, int decimals);

}  // namespace qor::output
