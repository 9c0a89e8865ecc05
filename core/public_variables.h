// The program's public variables: named values that live until the program
// ends. Names are matched without regard to case.
//
// A variable that was declared but never assigned reads as the logical value
// false. find() tells "does not exist" (nullptr) apart from any value, which
// the template expansion and bare field names rely on.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/value.h"

namespace qor {

class PublicVariables {
public:
    // Creates the variable holding false, unless it exists already.
    void declare(std::string_view name);
    // Creates the variable if needed and gives it the value.
    void assign(std::string_view name, Value value);
    // The variable's value, or nullptr when no such variable exists.
    const Value* find(std::string_view name) const;
    bool exists(std::string_view name) const { return find(name) != nullptr; }

private:
    std::map<std::string, Value, std::less<>> values_;  // keyed by upper-cased name
};

}  // namespace qor
