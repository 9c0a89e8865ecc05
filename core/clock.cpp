/*
 * Supplies the current date and second of the day, either from system local time or from a fixed
 * start that moves on with a steady clock. The environment text goes through the strict parser,
 * and its result becomes the start. Whether a start is present decides which source each reading
 * uses.
 */
#include "core/clock.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace qor {
namespace {

// Accepts exactly n decimal digits, with no sign or blank. On failure out may hold a partial
// value.
bool readDigits(std::string_view s, std::size_t at, std::size_t n, int& out)
{
    if (at + n > s.size())
        return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

Clock::Clock(Moment start) : start_(start), startedAt_(std::chrono::steady_clock::now()) {}

std::optional<Moment> Clock::parse(std::string_view s)
{
    int y, mo, d, h, mi, sec = 0;
    // Checked first, because the separator tests below index the text directly. The 16-character
    // form leaves seconds at 0.
    if (s.size() != 16 && s.size() != 19)
        return std::nullopt;
    if (!readDigits(s, 0, 4, y) || s[4] != '-' || !readDigits(s, 5, 2, mo) || s[7] != '-' ||
        !readDigits(s, 8, 2, d) || s[10] != ' ' || !readDigits(s, 11, 2, h) || s[13] != ':' ||
        !readDigits(s, 14, 2, mi))
        return std::nullopt;
    if (s.size() == 19 && (s[16] != ':' || !readDigits(s, 17, 2, sec)))
        return std::nullopt;
    const Date date = Date::fromParts(y, mo, d);
    if (date.isEmpty() || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    return Moment{date, h * 3600 + mi * 60 + sec};
}

Clock Clock::fromEnvironment()
{
    const char* fixed = std::getenv("QOR_CLOCK");
    // A variable set to nothing counts as unset, not as malformed.
    if (fixed == nullptr || *fixed == '\0')
        return Clock();
    const auto start = parse(fixed);
    if (!start)
        throw std::invalid_argument(std::string("QOR_CLOCK is not \"YYYY-MM-DD HH:MM:SS\": ") + fixed);
    return Clock(*start);
}

Moment Clock::now() const
{
    if (start_) {
        // Steady time is unaffected when the system clock is adjusted.
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startedAt_).count();
        // Whole days carry into the date: a start at 23:59:50 is 86390, and 20 seconds later 86410
        // gives the next day at second 10.
        const long long total = static_cast<long long>(start_->secondsOfDay) + elapsed;
        return Moment{Date::fromDayNumber(start_->date.dayNumber() + static_cast<std::int32_t>(total / 86400)),
                      static_cast<int>(total % 86400)};
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return Moment{Date::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                  local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec};
}

}  // namespace qor
