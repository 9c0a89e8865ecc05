/*
 * Converts dates between the packed yyyymmdd number, a running day count and eight-character text.
 * fromParts does the validation for fromStored and fromDayNumber, so both return a real day of
 * years 1 to 9999 or the empty date. The arithmetic starts its years on 1 March, which puts a leap
 * day last.
 */
#include "core/date.h"

namespace qor {
namespace {

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 (day 1) to y-m-d, the civil-from-days inverse below.
std::int32_t daysFromCivil(int y, int m, int d)
{
    // January and February belong to the preceding March-based year.
    y -= m <= 2;
    const int era = y / 400;
    const int yoe = y - era * 400;
    // (153 * mp + 2) / 5 is the number of days before month mp, with March as 0: April gives 31,
    // May 61.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 0000-03-01 is day 0 of this count; shift so that 0001-01-01 is day 1.
    return era * 146097 + doe - 305;
}

void civilFromDays(std::int32_t n, int& y, int& m, int& d)
{
    const std::int32_t z = n + 305;
    const int era = z / 146097;
    const int doe = z - era * 146097;
    // Takes out the leap days before dividing. On an era's last day, 146096, this is (146096 - 100
    // + 4 - 1) / 365 = 399; without the final term it would reach 400.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

}  // namespace

Date Date::fromParts(int year, int month, int day)
{
    Date date;
    // The month range must be tested before daysInMonth, which indexes its table with month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return date;
    date.ymd_ = year * 10000 + month * 100 + day;
    return date;
}

Date Date::fromStored(std::string_view s)
{
    if (s.size() != 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int lengths[3] = {4, 2, 2};
    std::size_t pos = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < lengths[p]; ++i, ++pos) {
            const char c = s[pos];
            if (c < '0' || c > '9')
                return {};
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    return fromParts(parts[0], parts[1], parts[2]);
}

std::int32_t Date::dayNumber() const
{
    return isEmpty() ? 0 : daysFromCivil(year(), month(), day());
}

Date Date::fromDayNumber(std::int32_t days)
{
    if (days < 1)
        return {};
    int y, m, d;
    civilFromDays(days, y, m, d);
    // Counts beyond 9999-12-31 come out empty here.
    return fromParts(y, m, d);
}

int Date::dayOfWeek() const
{
    if (isEmpty())
        return 0;
    // 0001-01-01 (day 1) was a Monday.
    return static_cast<int>(dayNumber() % 7) + 1;
}

std::string Date::toStored() const
{
    if (isEmpty())
        return std::string(8, ' ');
    const int y = year(), m = month(), d = day();
    std::string out(8, '0');
    auto put = [&out](std::size_t at, int width, int v) {
        for (int i = width - 1; i >= 0; --i, v /= 10)
            out[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    };
    put(0, 4, y);
    put(4, 2, m);
    put(6, 2, d);
    return out;
}

}  // namespace qor
