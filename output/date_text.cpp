/*
 * Turns dates into text and text into dates by way of a format string such as "mm/dd/yy". runsOf()
 * splits the format into part and separator runs, and setCentury(), century(), dateText() and
 * parse() all work from those runs, so they agree on what a format means. The upper-case calls at
 * the end check the kind of their argument where they take a Value, then hand over to DateFormat,
 * the date itself or the clock.
 */
#include "output/date_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/error.h"
#include "core/names.h"

namespace qor::output {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isPartLetter(char c)
{
    const char l = lowerAscii(c);
    return l == 'm' || l == 'd' || l == 'y';
}

// The format split into runs: a part letter with its length, or a separator
// character (letter 0).
struct Run {
    char part = 0;  // 'm', 'd', 'y' or 0 for a separator
    std::size_t length = 1;
    char separator = 0;
    char letter = 0;  // the part letter as written
};

// "mm/dd/yy" gives five runs: m of length 2, '/', d of length 2, '/', y of length 2. Case is
// ignored when extending a run, so "Mm" is one run, and its first letter is the one kept in
// `letter`.
std::vector<Run> runsOf(std::string_view format)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (!isPartLetter(c)) {
            runs.push_back(Run{0, 1, c, 0});
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < format.size() && lowerAscii(format[j]) == lowerAscii(c))
            ++j;
        runs.push_back(Run{lowerAscii(c), j - i, 0, c});
        i = j;
    }
    return runs;
}

// `value` in exactly `width` digits: zero-padded, or its last `width` digits.
void appendDigits(std::string& out, int value, std::size_t width)
{
    std::string digits(width, '0');
    for (std::size_t k = width; k > 0 && value > 0; --k) {
        digits[k - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out += digits;
}

void requireDate(const Value& v, int code, const char* call)
{
    if (!v.isDate())
        throw RuntimeError("BASE", code, "Argument error", call);
}

}  // namespace

// Rebuilds the format run by run: on turns "mm/dd/yy" into "MM/DD/YYYY", and off then gives
// "MM/DD/YY", since switching off shortens the year but keeps the letters' case. Month and day
// runs keep their length either way.
void DateFormat::setCentury(bool on)
{
    std::string widened;
    for (const Run& r : runsOf(format_)) {
        if (r.part == 0) {
            widened.push_back(r.separator);
            continue;
        }
        const std::size_t length = r.part == 'y' ? (on ? 4 : 2) : r.length;
        const char letter = on ? upperAscii(r.part) : r.letter;
        widened.append(length, letter);
    }
    format_ = std::move(widened);
}

bool DateFormat::century() const
{
    // The first year run decides; a format without a year has no century.
    for (const Run& r : runsOf(format_))
        if (r.part == 'y')
            return r.length >= 4;
    return false;
}

std::string DateFormat::dateText(const Date& d) const
{
    std::string out;
    out.reserve(format_.size());
    for (const Run& r : runsOf(format_)) {
        if (r.part == 0) {
            out.push_back(r.separator);
        } else if (d.isEmpty()) {
            out.append(r.length, ' ');
        } else {
            const int part = r.part == 'm' ? d.month() : r.part == 'd' ? d.day() : d.year();
            appendDigits(out, part, r.length);
        }
    }
    return out;
}

// Walks the text once, taking one run of digits for each part. With "mm/dd/yy", "09/25/17" gives
// month 9, day 25 and year 1917. "092517" is a single run, so the month takes it all and the
// missing day yields the empty date. Text after the third run is ignored.
Date DateFormat::parse(std::string_view text) const
{
    // The order of the parts as the format names them.
    std::vector<char> order;
    // A part named twice counts at its first place, and a format lacking one of the three cannot
    // be parsed.
    for (const Run& r : runsOf(format_))
        if (r.part != 0 && std::find(order.begin(), order.end(), r.part) == order.end())
            order.push_back(r.part);
    if (order.size() != 3)
        return Date();

    int month = 0, day = 0, year = 0;
    std::size_t yearDigits = 0;
    std::size_t i = 0;
    for (char part : order) {
        while (i < text.size() && !(text[i] >= '0' && text[i] <= '9'))
            ++i;
        if (i == text.size())
            return Date();
        const std::size_t start = i;
        long long n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // No real part has more than 4 digits; more is an impossible
            // date, never an overflow.
            if (i - start >= 6)
                return Date();
            n = n * 10 + (text[i] - '0');
            ++i;
        }
        const int value = static_cast<int>(n);
        if (part == 'm') {
            month = value;
        } else if (part == 'd') {
            day = value;
        } else {
            year = value;
            yearDigits = i - start;
        }
    }
    // The digits typed decide, not the value: "17" becomes 1917, while "0017" stays year 17.
    if (yearDigits <= 2)
        year += 1900;
    // No range check is made on the parts here; that is left to fromParts.
    return Date::fromParts(year, month, day);
}

// The view points at a string literal, so it stays valid for the whole run. A month outside 1 to
// 12 gives an empty view.
std::string_view monthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::string DTOC(const Value& date, const DateFormat& format)
{
    requireDate(date, 1118, "DTOC");
    return format.dateText(date.date());
}

Date CTOD(const Value& text, const DateFormat& format)
{
    if (!text.isText())
        throw RuntimeError("BASE", 1119, "Argument error", "CTOD");
    return format.parse(text.text());
}

std::string CMONTH(const Value& date)
{
    requireDate(date, 1116, "CMONTH");
    return std::string(monthName(date.date().month()));
}

Number DAY(const Value& date)
{
    requireDate(date, 1114, "DAY");
    return Number::withWidth(date.date().day(), 3, 0, true);
}

Number MONTH(const Value& date)
{
    requireDate(date, 1113, "MONTH");
    return Number::withWidth(date.date().month(), 3, 0, true);
}

Number YEAR(const Value& date)
{
    requireDate(date, 1112, "YEAR");
    return Number::withWidth(date.date().year(), 5, 0, true);
}

Date DATE(const Clock& clock)
{
    return clock.now().date;
}

// The clock is read once, so the three fields belong to the same moment. For 45296 seconds: 45296
// / 3600 is 12, 754 % 60 is 34 and 45296 % 60 is 56, giving "12:34:56".
std::string TIME(const Clock& clock)
{
    const int s = clock.now().secondsOfDay;
    std::string out;
    appendDigits(out, s / 3600, 2);
    out.push_back(':');
    appendDigits(out, s / 60 % 60, 2);
    out.push_back(':');
    appendDigits(out, s % 60, 2);
    return out;
}

}  // namespace qor::output
