// Today's date and the time of day.
//
// Reads the system clock, or, when started from a fixed moment (QOR_CLOCK,
// "2017-09-25 14:05:00"), that moment plus the time elapsed since, so demos,
// scripted runs and tests see a known day that still moves forward.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "core/date.h"

namespace qor {

struct Moment {
    Date date;
    int secondsOfDay = 0;  // 0 .. 86399, local time
};

class Clock {
public:
    // The system clock.
    Clock() = default;
    // A clock that starts at `start` and then runs.
    explicit Clock(Moment start);
    // From the environment: QOR_CLOCK when set and well-formed, else the
    // system clock. A malformed QOR_CLOCK is an error (std::invalid_argument)
    // so a mistyped demo setting is never silently ignored.
    static Clock fromEnvironment();
    // "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM" ; nullopt when malformed.
    static std::optional<Moment> parse(std::string_view text);

    Moment now() const;

private:
    std::optional<Moment> start_;
    std::chrono::steady_clock::time_point startedAt_{};
};

}  // namespace qor
