#include "output/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>

#include "core/error.h"

namespace qor::output {
namespace {

constexpr int kSignificantDigits = 16;

// Powers of ten that a double holds exactly (up to 10^22); the quick path
// below uses the first sixteen.
constexpr std::array<double, 16> kPowersOfTen = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

constexpr std::array<std::uint64_t, 16> kWholePowersOfTen = [] {
    std::array<std::uint64_t, 16> powers{};
    std::uint64_t p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// n / 10^decimals and n % 10^decimals; the usual counts get a constant
// divisor, which the compiler turns into a multiplication.
std::pair<std::uint64_t, std::uint64_t> splitAtDecimals(std::uint64_t n, int decimals)
{
    switch (decimals) {
        case 1:
            return {n / 10, n % 10};
        case 2:
            return {n / 100, n % 100};
        case 3:
            return {n / 1000, n % 1000};
        case 4:
            return {n / 10000, n % 10000};
        default: {
            const auto unit = kWholePowersOfTen[static_cast<std::size_t>(decimals)];
            return {n / unit, n % unit};
        }
    }
}

// "00" .. "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Writes `v` in at least `minDigits` digits (zeros in front) ending just
// before `end`; returns the first digit written.
char* writeDigitsBackward(char* end, std::uint64_t v, int minDigits)
{
    char* p = end;
    while (v >= 100) {
        const std::size_t pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        p -= 2;
        p[0] = kDigitPairs[pair];
        p[1] = kDigitPairs[pair + 1];
    }
    if (v >= 10) {
        p -= 2;
        p[0] = kDigitPairs[static_cast<std::size_t>(v) * 2];
        p[1] = kDigitPairs[static_cast<std::size_t>(v) * 2 + 1];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    while (end - p < minDigits)
        *--p = '0';
    return p;
}

// Below 2^52 every integer and every half is exact in a double, so the scaled
// value's fraction can be read off exactly.
constexpr double kExactScaledLimit = 4503599627370496.0;

// A number shown as decimal digits: `digits` are significant digits, and the
// point stands after the first `pointAt` of them (pointAt may be negative or
// beyond the digits, meaning zeros).
struct DecimalDigits {
    std::string digits;
    int pointAt = 0;
};

// The magnitude reduced to 16 significant digits, correctly rounded from the
// exact binary value (the same digits "%.15e" gives).
DecimalDigits sixteenDigitsOf(double magnitude)
{
    std::array<char, 40> buf{};
    const auto result =
        std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, 15);
    // Form: d.ddddddddddddddde[+-]XX
    DecimalDigits d;
    d.digits.reserve(kSignificantDigits + 1);
    const char* p = buf.data();
    d.digits.push_back(*p++);
    ++p;  // the point
    while (*p != 'e')
        d.digits.push_back(*p++);
    ++p;
    int exponent = 0;
    std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
    d.pointAt = exponent + 1;
    return d;
}

// Rounds the digits at `decimals` places after the point, halves away from
// zero (the digits are a magnitude, so "up" is away from zero).
void roundAt(DecimalDigits& d, int decimals)
{
    const int keep = d.pointAt + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    const bool up = keep >= 0 && d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(std::max(keep, 0)));
    if (!up)
        return;
    int i = static_cast<int>(d.digits.size()) - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
        d.digits[static_cast<std::size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++d.digits[static_cast<std::size_t>(i)];
    } else {
        // All nines (or nothing kept): the carry makes a new leading 1.
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointAt;
    }
}

char digitAt(const DecimalDigits& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

void appendStars(std::string& out, int totalWidth)
{
    out.append(static_cast<std::size_t>(totalWidth), '*');
}

// Places `body` (sign, digits, point) right-aligned in the total width.
void appendAligned(std::string& out, std::string_view body, int totalWidth)
{
    if (static_cast<int>(body.size()) > totalWidth) {
        appendStars(out, totalWidth);
        return;
    }
    out.append(static_cast<std::size_t>(totalWidth) - body.size(), ' ');
    out.append(body);
}

// Exact decimal path: works for every finite value and every count of
// decimals.
void appendByDigits(std::string& out, bool negative, double magnitude, int totalWidth, int decimals)
{
    DecimalDigits d = sixteenDigitsOf(magnitude);
    roundAt(d, decimals);
    bool isZero = true;
    for (char c : d.digits)
        isZero = isZero && c == '0';

    std::string body;
    body.reserve(static_cast<std::size_t>(std::max(d.pointAt, 1) + decimals + 2));
    if (negative && !isZero)
        body.push_back('-');
    if (d.pointAt <= 0)
        body.push_back('0');
    for (int i = 0; i < d.pointAt; ++i)
        body.push_back(digitAt(d, i));
    if (decimals > 0) {
        body.push_back('.');
        for (int j = 0; j < decimals; ++j)
            body.push_back(digitAt(d, d.pointAt + j));
    }
    appendAligned(out, body, totalWidth);
}

// Quick path for the common case. The scaled value s = magnitude * 10^decimals
// differs from the 16-digit value scaled (the value the rules round) by less
// than 6.2e-16 * s: 5e-16 from the 16-digit reduction and one rounding of
// the product. Rounding to the nearest whole number only depends on which
// side of a half the fraction lies, so whenever the fraction is further than
// 1e-15 * s from one half, rounding s gives the same result as the rules.
// Near a half (0.625 to two places, 12.125, 1.005 ...) it declines and the
// exact decimal path decides.
bool appendQuick(std::string& out, bool negative, double magnitude, int totalWidth, int decimals)
{
    if (decimals >= static_cast<int>(kPowersOfTen.size()))
        return false;
    const double scaled = magnitude * kPowersOfTen[static_cast<std::size_t>(decimals)];
    if (!(scaled < kExactScaledLimit))
        return false;
    // Truncation is the floor here (scaled is not negative), and exact.
    const auto whole = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) <= 1e-15 * scaled)
        return false;
    const auto n = static_cast<std::uint64_t>(whole + (fraction > 0.5 ? 1 : 0));

    std::uint64_t integerPart = n, decimalPart = 0;
    if (decimals > 0)
        std::tie(integerPart, decimalPart) = splitAtDecimals(n, decimals);
    int integerDigits = 1;  // integerPart < 2^52 < 10^16
    while (integerDigits < static_cast<int>(kWholePowersOfTen.size()) &&
           integerPart >= kWholePowersOfTen[static_cast<std::size_t>(integerDigits)])
        ++integerDigits;
    const bool minus = negative && n != 0;
    const int length = (minus ? 1 : 0) + integerDigits + (decimals > 0 ? decimals + 1 : 0);
    if (length > totalWidth) {
        appendStars(out, totalWidth);
        return true;
    }
    // Blanks over the whole width, then the digits written in place from the
    // end (straight into the line, no copy through a scratch buffer).
    out.append(static_cast<std::size_t>(totalWidth), ' ');
    char* p = out.data() + out.size();
    if (decimals > 0) {
        p = writeDigitsBackward(p, decimalPart, decimals);
        *--p = '.';
    }
    p = writeDigitsBackward(p, integerPart, 1);
    if (minus)
        *--p = '-';
    return true;
}

int ownTotalWidth(int integerWidth, int decimals)
{
    return decimals > 0 ? integerWidth + decimals + 1 : integerWidth;
}

Number requireNumber(const Value& v)
{
    if (!v.isNumber())
        throw RuntimeError("BASE", 1099, "Argument error", "STR");
    return v.number();
}

}  // namespace

void appendNumberText(std::string& out, double value, int totalWidth, int decimals)
{
    totalWidth = std::max(totalWidth, 0);
    decimals = std::max(decimals, 0);
    if (!std::isfinite(value)) {
        appendStars(out, totalWidth);
        return;
    }
    // The point and one digit before it need room; without it the text is
    // stars whatever the value (this also bounds the work for absurd counts).
    if (decimals > 0 && static_cast<long long>(decimals) + 2 > totalWidth) {
        appendStars(out, totalWidth);
        return;
    }
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (!appendQuick(out, negative, magnitude, totalWidth, decimals))
        appendByDigits(out, negative, magnitude, totalWidth, decimals);
}

void appendNumberItemText(std::string& out, const Number& n, std::optional<int> fixedDecimals)
{
    const int decimals = fixedDecimals ? std::max(*fixedDecimals, 0) : n.decimals();
    appendNumberText(out, n.value(), ownTotalWidth(n.integerWidth(), decimals), decimals);
}

std::string numberItemText(const Number& n, std::optional<int> fixedDecimals)
{
    std::string out;
    appendNumberItemText(out, n, fixedDecimals);
    return out;
}

std::string numberText(const Number& n)
{
    return numberItemText(n, std::nullopt);
}

std::string numberText(const Number& n, int width)
{
    return numberText(n, width, 0);
}

std::string numberText(const Number& n, int width, int decimals)
{
    std::string out;
    appendNumberText(out, n.value(), width <= 0 ? 10 : width, decimals);
    return out;
}

std::string STR(const Value& number)
{
    return numberText(requireNumber(number));
}

std::string STR(const Value& number, int width)
{
    return numberText(requireNumber(number), width);
}

std::string STR(const Value& number, int width, int decimals)
{
    return numberText(requireNumber(number), width, decimals);
}

}  // namespace qor::output
