/*
 * Keeps the variables in one map; declare, assign and find each upper-case the name first, so
 * spellings differing only in case reach one entry.
 */
#include "core/public_variables.h"

#include "core/names.h"

namespace qor {

void PublicVariables::declare(std::string_view name) { values_.try_emplace(upperCased(name), Value(false)); }

void PublicVariables::assign(std::string_view name, Value value) { values_[upperCased(name)] = std::move(value); }

const Value* PublicVariables::find(std::string_view name) const
{
    const auto it = values_.find(upperCased(name));
    return it == values_.end() ? nullptr : &it->second;
}

}  // namespace qor
