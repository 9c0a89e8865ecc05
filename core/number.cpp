/*
 * Carries a display width and decimals along with each double. The operators compute the plain
 * value first, then derive the width from its size; nothing is rounded here.
 */
#include "core/number.h"

#include <algorithm>

namespace qor {
namespace {

int resultWidth(double r, bool whole)
{
    // Whole results widen at ten digits: 999999999 stays at 10, 1000000000 gets 20.
    if (whole)
        return (r >= 1e9 || r <= -1e9) ? 20 : 10;
    // The negative limit is one digit shorter because the minus sign takes a column.
    return (r > 9999999999.0 || r < -999999999.0) ? 20 : 10;
}

Number combine(double r, const Number& a, const Number& b, int decimalsIfNotWhole)
{
    const bool whole = a.isWhole() && b.isWhole();
    return Number::withWidth(r, resultWidth(r, whole), whole ? 0 : decimalsIfNotWhole, whole);
}

}  // namespace

Number Number::whole(double value) { return Number(value, 10, 0, true); }

Number Number::decimal(double value, int decimals) { return Number(value, 10, decimals, decimals == 0); }

Number Number::fromField(double value, int fieldWidth, int fieldDecimals)
{
    if (fieldDecimals <= 0)
        return Number(value, fieldWidth, 0, true);
    // The decimals and the point come out of the field width: width 8 with 2 decimals leaves 5.
    return Number(value, std::max(0, fieldWidth - fieldDecimals - 1), fieldDecimals, false);
}

Number Number::withWidth(double value, int integerWidth, int decimals, bool isWhole)
{
    return Number(value, integerWidth, decimals, isWhole);
}

Number operator+(const Number& a, const Number& b)
{
    return combine(a.value_ + b.value_, a, b, std::max(a.decimals_, b.decimals_));
}

Number operator-(const Number& a, const Number& b)
{
    return combine(a.value_ - b.value_, a, b, std::max(a.decimals_, b.decimals_));
}

Number operator*(const Number& a, const Number& b)
{
    return combine(a.value_ * b.value_, a, b, a.decimals_ + b.decimals_);
}

Number operator/(const Number& a, const Number& b)
{
    const double r = b.value_ == 0 ? 0.0 : a.value_ / b.value_;
    // Bypasses combine so that even 6 / 2 is not marked whole.
    return Number(r, resultWidth(r, false), std::max(a.decimals_, b.decimals_), false);
}

Number Number::operator-() const { return Number(-value_, width_, decimals_, whole_); }

}  // namespace qor
