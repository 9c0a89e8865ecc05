/*
 * Converts between the fixed-width text of a stored field and a Value. decodeField and encodeField
 * choose by field type and use parseNumber and formatNumber for numerics. Reading is lenient, an
 * unreadable number becoming 0, while writing throws on a wrong type or a number too wide; the
 * isStored and isWellFormed tests let a caller detect what decoding would hide. Memo text is not
 * handled here, only the block number that points to it.
 */
#include "store/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/names.h"
#include "store/errors.h"
#include "store/table_format.h"

namespace qor::store {
namespace {

// Strips NUL bytes as well as blanks. The result is a view into the caller's bytes, empty when
// nothing else was there.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

// Gives the number right-aligned in exactly width characters, or nothing when it is not finite or
// does not fit. With width 8 and 2 decimals, 12.5 is scaled to 1250, gets its point as "12.50" and
// is padded with three blanks.
std::optional<std::string> formatNumber(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Round the value as it would be written in decimal, so 1.005 (held as
    // 1.00499999...) rounds to 1.01 the way the operator expects.
    // (Beyond 15 digits a double holds no decimals to round.)
    double scaled = value * std::pow(10.0, decimals);
    if (std::fabs(scaled) < 1e15) {
        char shortest[64];
        std::snprintf(shortest, sizeof shortest, "%.15g", scaled);
        scaled = std::strtod(shortest, nullptr);
    }
    scaled = std::round(scaled);
    // Below 1e21 there are at most 21 digits, which digitsBuffer holds with room to spare.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e21)
        return std::nullopt;
    char digitsBuffer[64];
    std::snprintf(digitsBuffer, sizeof digitsBuffer, "%.0f", std::fabs(scaled));
    std::string digits = digitsBuffer;
    if (decimals > 0) {
        // Leaves at least one digit before the point: 0.05 with 2 decimals arrives as "5", becomes
        // "005" and then "0.05".
        if (digits.size() < static_cast<std::size_t>(decimals) + 1)
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    // The sign comes from the rounded value, so -0.004 with 2 decimals is written "0.00" without a
    // minus.
    if (scaled < 0)
        digits.insert(0, 1, '-');
    if (digits.size() > static_cast<std::size_t>(width))
        return std::nullopt;
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

double parseNumber(std::string_view stored)
{
    std::string_view text = trimmed(stored);
    double value = 0;
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12abc" gives 12, but text with no leading number, or one out of range, gives 0. from_chars
    // also reads "inf" and "nan", hence the finite test.
    if (ec != std::errc() || !std::isfinite(value))
        return 0;
    (void)end;  // like the program's VAL: the leading number counts
    return value;
}

bool isWellFormedNumber(std::string_view stored)
{
    // [-+]digits[.digits], or digits after the point only; no exponent,
    // no infinity or NaN, nothing else.
    std::string_view text = trimmed(stored);
    // A blank field counts as well formed; parseNumber reads it as 0.
    if (text.empty())
        return true;
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // Rejects a lone sign or point, which pass the loop without a digit.
    return digits;
}

bool isStoredDate(std::string_view stored)
{
    // An empty Date marks an unreadable text, so the blank date has to be accepted separately.
    return stored == "        " || !Date::fromStored(stored).isEmpty();
}

bool isStoredLogical(char stored)
{
    return std::string_view("TtFfYyNn ?").find(stored) != std::string_view::npos;
}

Value decodeField(const FieldInfo& field, std::string_view stored)
{
    switch (field.type) {
        case FieldType::Character:
            return Value(std::string(stored));
        case FieldType::Numeric:
            return Value(Number::fromField(parseNumber(stored), field.width, field.decimals));
        case FieldType::Date:
            return Value(Date::fromStored(stored));
        case FieldType::Logical: {
            // front() on an empty view is undefined, so an empty field is read as blank, which
            // means false.
            const char c = stored.empty() ? ' ' : stored.front();
            return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
        }
        case FieldType::Memo:
            break;
    }
    return Value(std::string());
}

std::string encodeField(const FieldInfo& field, const Value& value)
{
    const auto width = static_cast<std::size_t>(field.width);
    switch (field.type) {
        case FieldType::Character: {
            if (!value.isText())
                throw dataTypeError(field.name);
            // Text too long is cut without an error, unlike a number: at width 4, "ABCDEF" is
            // stored as "ABCD" and "AB" gets two blanks.
            std::string text = value.text().substr(0, width);
            text.resize(width, ' ');
            return text;
        }
        case FieldType::Numeric: {
            if (!value.isNumber())
                throw dataTypeError(field.name);
            // The point and sign use up width too: 12345.5 with 1 decimal needs 7 characters and
            // is refused at width 6.
            auto text = formatNumber(value.number().value(), field.width, field.decimals);
            if (!text)
                throw dataWidthError(field.name);
            return *text;
        }
        case FieldType::Date:
            if (!value.isDate())
                throw dataTypeError(field.name);
            return value.date().toStored();
        case FieldType::Logical:
            if (!value.isLogical())
                throw dataTypeError(field.name);
            return value.logical() ? "T" : "F";
        case FieldType::Memo:
            break;
    }
    throw dataTypeError(field.name);
}

Value blankValue(const FieldInfo& field)
{
    switch (field.type) {
        case FieldType::Character:
            // Full-width blanks, not an empty text, to match what decodeField returns for a blank
            // field.
            return Value(std::string(static_cast<std::size_t>(field.width), ' '));
        case FieldType::Numeric:
            return Value(Number::fromField(0, field.width, field.decimals));
        case FieldType::Date:
            return Value(Date());
        case FieldType::Logical:
            return Value(false);
        case FieldType::Memo:
            break;
    }
    return Value(std::string());
}

std::optional<std::uint32_t> memoBlockOf(std::string_view stored)
{
    const std::string_view text = trimmed(stored);
    if (text.empty())
        return 0;
    std::uint32_t block = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), block);
    // Stricter than parseNumber: "12x" gives nothing rather than 12. Zero stands for no memo,
    // nothing for a damaged pointer.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return block;
}

std::string memoPointerText(std::uint32_t block)
{
    // Block 0 is written as blanks, which memoBlockOf reads back as 0.
    if (block == 0)
        return std::string(kMemoPointerWidth, ' ');
    std::string digits = std::to_string(block);
    return std::string(kMemoPointerWidth - digits.size(), ' ') + digits;
}

}  // namespace qor::store
