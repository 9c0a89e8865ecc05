// A number as the program computes with it: a double value plus its own
// integer width and count of decimals, which decide how it prints.
//
// Promises:
//  - Arithmetic follows the shop program's width rules: + and - keep the
//    larger decimals, * adds them; two whole numbers give a whole number.
//    The integer width is 10, or 20 once the result leaves the range a
//    10-wide column can show.
//  - Values are never rounded in computation; rounding happens only when a
//    number is turned into text or written into a numeric field.
//  - Division by zero yields 0 (a quiet case, not an error).
#pragma once

#include <compare>

namespace qor {

class Number {
public:
    Number() = default;

    // A whole-number constant written in the program (0, 1, 39): width 10.
    static Number whole(double value);
    // A decimal constant written with `decimals` digits after the point.
    static Number decimal(double value, int decimals);
    // A number read from a numeric field of width w with d decimals.
    static Number fromField(double value, int fieldWidth, int fieldDecimals);
    // A number with explicitly given widths (YEAR gives 5/0, DAY 3/0, ...).
    static Number withWidth(double value, int integerWidth, int decimals, bool isWhole);

    double value() const { return value_; }
    int integerWidth() const { return width_; }
    int decimals() const { return decimals_; }
    bool isWhole() const { return whole_; }

    friend Number operator+(const Number& a, const Number& b);
    friend Number operator-(const Number& a, const Number& b);
    friend Number operator*(const Number& a, const Number& b);
    // Division is not part of the width table; the result carries the larger
    // decimals of the operands and is never whole. x / 0 gives 0.
    friend Number operator/(const Number& a, const Number& b);
    Number operator-() const;

    friend bool operator==(const Number& a, const Number& b) { return a.value_ == b.value_; }
    friend std::partial_ordering operator<=>(const Number& a, const Number& b) { return a.value_ <=> b.value_; }

private:
    Number(double v, int w, int d, bool whole) : value_(v), width_(w), decimals_(d), whole_(whole) {}
    double value_ = 0;
    int width_ = 10;
    int decimals_ = 0;
    bool whole_ = true;
};

}  // namespace qor
