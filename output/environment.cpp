/*
 * Looks up variables in two layers. own() reads either the process environment or a fixed map, as
 * fromProcess_ says, and get() turns to the defaults when own() finds nothing. Both layers treat
 * an empty value as unset.
 */
#include "output/environment.h"

#include <cstdlib>

namespace qor::output {

Environment Environment::process()
{
    return Environment();
}

Environment Environment::fixed(std::map<std::string, std::string> values)
{
    Environment e;
    e.fromProcess_ = false;
    e.fixed_.insert(values.begin(), values.end());
    return e;
}

Environment Environment::withDefaults(const std::map<std::string, std::string>& defaults) const
{
    // Works on a copy, so this object is unchanged. Defaults from an earlier call stay unless the
    // same name is given again.
    Environment e = *this;
    for (const auto& [name, value] : defaults)
        e.defaults_.insert_or_assign(name, value);
    return e;
}

std::optional<std::string> Environment::get(std::string_view name) const
{
    if (auto value = own(name))
        return value;
    const auto it = defaults_.find(name);
    if (it == defaults_.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> Environment::own(std::string_view name) const
{
    if (fromProcess_) {
        // getenv needs a terminated string, which a string_view does not promise.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr || *value == '\0')
            return std::nullopt;
        return std::string(value);
    }
    const auto it = fixed_.find(name);
    if (it == fixed_.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

}  // namespace qor::output
