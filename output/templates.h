// Print-line templates with variable references, as the receipts and
// reports use them: "   Date: &dt   Time: &tm     Customer: &stocname".
//
// A reference is "&" followed by a letter or "_" and then any letters,
// digits and "_" ("&_" alone is not one). Its name is looked up among the
// public variables without regard to case, by its first 63 characters. When
// the variable exists and holds text, "&", the name and one "." directly
// after the name are replaced by that text; otherwise the reference stays
// as written. Scanning goes on after the reference.
//
// Promise: inserted text is never scanned again, so a customer named
// "Smith &dt" prints as typed and no expansion can loop. The template is
// expanded when called, so it shows the variables' values at that moment.
#pragma once

#include <string>
#include <string_view>

#include "core/public_variables.h"

namespace qor::output {

std::string expandTemplate(std::string_view line, const PublicVariables& variables);

}  // namespace qor::output
