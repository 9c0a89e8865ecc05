// The environment variables the output layer consults (QOR_DRIVE_<LETTER>,
// QOR_<DEVICE>), behind a small object so a test can give its own values
// without touching the process environment.
//
// A variable that is set but empty counts as unset. Defaults (the shop's
// settings, output/shop_settings.h) fill in only what the variables leave
// unset.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qor::output {

class Environment {
public:
    // Reads the process environment at each lookup.
    static Environment process();
    // Exactly these variables, nothing else.
    static Environment fixed(std::map<std::string, std::string> values);

    // This environment, with `defaults` taken for the names it leaves unset.
    Environment withDefaults(const std::map<std::string, std::string>& defaults) const;

    std::optional<std::string> get(std::string_view name) const;

private:
    Environment() = default;
    std::optional<std::string> own(std::string_view name) const;

    bool fromProcess_ = true;
    std::map<std::string, std::string, std::less<>> fixed_;
    std::map<std::string, std::string, std::less<>> defaults_;
};

}  // namespace qor::output
