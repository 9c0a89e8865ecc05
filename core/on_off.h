// The value given to an on/off setting (the deleted-records filter, the
// output switches, four-digit years): a logical, or a text whose first two
// characters are "ON" or first three "OFF" in any case. Anything else
// leaves the setting as it was (nullopt).
#pragma once

#include <optional>
#include <string_view>

#include "core/names.h"
#include "core/value.h"

namespace qor {

inline std::optional<bool> onOffValue(const Value& v)
{
    if (v.isLogical())
        return v.logical();
    if (!v.isText())
        return std::nullopt;
    const std::string_view t = v.text();
    if (t.size() >= 2 && sameName(t.substr(0, 2), "ON"))
        return true;
    if (t.size() >= 3 && sameName(t.substr(0, 3), "OFF"))
        return false;
    return std::nullopt;
}

}  // namespace qor
