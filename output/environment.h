// The environment variables the output layer consults (QOR_DRIVE_<LETTER>,
// QOR_<DEVICE>), behind a small object so a test can give its own values
// without touching the process environment.
//
// A variable that is set but empty counts as unset.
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

    std::optional<std::string> get(std::string_view name) const;

private:
    Environment() = default;
    bool fromProcess_ = true;
    std::map<std::string, std::string, std::less<>> fixed_;
};

}  // namespace qor::output
