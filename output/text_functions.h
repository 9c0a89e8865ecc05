// The text calls the operations use to build print lines, file names and
// field values: ALLTRIM, SPACE, SUBSTR. Text is bytes; nothing is converted.
//
// Errors (RuntimeError, BASE, "Argument error", the call's name):
//   ALLTRIM 2022 for a non-text; SUBSTR 1110 for a non-text or a start or
//   length that is not a number; SPACE 1105 for a count that is not a number.
#pragma once

#include <string>

#include "core/value.h"

namespace qor::output {

// Without trailing blanks, and without leading blanks, tabs, carriage
// returns and line feeds.
std::string ALLTRIM(const Value& text);

// `count` blanks; none for a count of 0 or less. A fraction is dropped.
std::string SPACE(const Value& count);

// The part of `text` from `start` (counted from 1) for `length` bytes, or to
// the end without a length. A start of 0 counts as 1; a negative start
// counts from the end (-1 is the last byte). A start past the end or a length
// of 0 or less gives empty text.
std::string SUBSTR(const Value& text, const Value& start);
std::string SUBSTR(const Value& text, const Value& start, const Value& length);

}  // namespace qor::output
