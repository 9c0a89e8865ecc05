// The values the program's operations pass around: nil, text, number,
// date and logical. Text is a byte string; no character set is assumed or
// converted anywhere.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "core/date.h"
#include "core/number.h"

namespace qor {

struct Nil {
    friend bool operator==(Nil, Nil) { return true; }
};

class Value {
public:
    Value() = default;
    Value(Nil) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(Number n) : v_(n) {}
    Value(Date d) : v_(d) {}
    Value(bool b) : v_(b) {}

    bool isNil() const { return std::holds_alternative<Nil>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isNumber() const { return std::holds_alternative<Number>(v_); }
    bool isDate() const { return std::holds_alternative<Date>(v_); }
    bool isLogical() const { return std::holds_alternative<bool>(v_); }

    // Accessors require the matching kind (std::bad_variant_access otherwise);
    // callers that take outside values check the kind first.
    const std::string& text() const { return std::get<std::string>(v_); }
    const Number& number() const { return std::get<Number>(v_); }
    const Date& date() const { return std::get<Date>(v_); }
    bool logical() const { return std::get<bool>(v_); }

    // The kind's one-letter name as dBASE uses it: C, N, D, L, U (nil).
    char typeLetter() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<Nil, std::string, Number, Date, bool> v_;
};

inline char Value::typeLetter() const
{
    if (isText())
        return 'C';
    if (isNumber())
        return 'N';
    if (isDate())
        return 'D';
    if (isLogical())
        return 'L';
    return 'U';
}

}  // namespace qor
