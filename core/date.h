// A calendar date, or the empty date (a date field holding blanks).
//
// Stored as the number yyyymmdd, so that reading a date field and asking
// for its year (what a report scan does a million times) costs no calendar
// arithmetic, and dates still compare in calendar order; 0 is the empty
// date. Day numbers (proleptic Gregorian, 1 = 0001-01-01) are computed on
// demand. Construction from parts that do not name a real day yields the
// empty date, never an error.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

class Date {
public:
    Date() = default;  // the empty date

    // The date with these parts, or the empty date when they name no day
    // (month 13, 31 April, 29 February of a common year, year 0 ...).
    static Date fromParts(int year, int month, int day);
    // "YYYYMMDD" as stored in a date field; 8 blanks (or anything that is not
    // a real date) give the empty date.
    static Date fromStored(std::string_view eightChars);

    bool isEmpty() const { return ymd_ == 0; }
    int year() const { return ymd_ / 10000; }       // 0 for the empty date
    int month() const { return ymd_ / 100 % 100; }  // 0 for the empty date
    int day() const { return ymd_ % 100; }          // 0 for the empty date
    int dayOfWeek() const;                          // 1 = Sunday ... 7 = Saturday; 0 for the empty date
    std::int32_t dayNumber() const;                 // 0 for the empty date
    static Date fromDayNumber(std::int32_t days);   // days < 1 give the empty date

    // "YYYYMMDD", or 8 blanks for the empty date.
    std::string toStored() const;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

private:
    std::int32_t ymd_ = 0;
};

}  // namespace qor
