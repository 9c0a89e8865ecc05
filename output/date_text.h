// Dates and times as text, and the parts of a date as numbers.
//
// DateFormat is the date display setting: "mm/dd/yy" at program start;
// SETCENTURY("on") upper-cases it and widens its year to four digits
// ("MM/DD/YYYY"), the form every date text has after start-up (09/25/2017).
// A format is read as runs of m, d and y (any case) between separators; a
// run of n letters shows that part in n digits (the year's last n digits).
//
// Errors (RuntimeError, BASE, "Argument error", the call's name):
//   DTOC 1118, CTOD 1119, CMONTH 1116, YEAR 1112, MONTH 1113, DAY 1114,
// each when its argument is not of the kind the call takes.
#pragma once

#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/date.h"
#include "core/value.h"

namespace qor::output {

class DateFormat {
public:
    DateFormat() = default;
    explicit DateFormat(std::string format) : format_(std::move(format)) {}

    const std::string& text() const { return format_; }

    // Four-digit years on (upper-cased format) or back to two-digit years.
    void setCentury(bool on);
    bool century() const;

    // The date in this format; the empty date keeps the separators and shows
    // blanks for every digit ("  /  /    ").
    std::string dateText(const Date& d) const;
    // The date spelled by `text`: month, day and year in this format's order,
    // as runs of digits separated by any non-digits. A year of one or two
    // digits means 19xx. Blanks, missing parts or an impossible date give the
    // empty date.
    Date parse(std::string_view text) const;

private:
    std::string format_ = "mm/dd/yy";
};

// The English month names, "January" .. "December".
std::string_view monthName(int month);

// The calls over program values.
std::string DTOC(const Value& date, const DateFormat& format);
Date CTOD(const Value& text, const DateFormat& format);
std::string CMONTH(const Value& date);  // empty text for the empty date
Number DAY(const Value& date);          // own width 3, 0 for the empty date
Number MONTH(const Value& date);        // own width 3
Number YEAR(const Value& date);         // own width 5
Date DATE(const Clock& clock);
std::string TIME(const Clock& clock);  // "hh:mm:ss", 24-hour clock

}  // namespace qor::output
