#include "forms/field_fit.h"

#include "store/field_codec.h"

namespace qor::forms {

namespace {

// "9999999.99" for N10.2, "999999" for N6.0: the widest positive number
// the field's text holds.
std::string largestValue(const store::FieldInfo& field)
{
    const int decimals = field.decimals > 0 ? field.decimals : 0;
    const int wholeDigits = field.width - (decimals > 0 ? decimals + 1 : 0);
    std::string text(static_cast<std::size_t>(wholeDigits > 0 ? wholeDigits : 1), wholeDigits > 0 ? '9' : '0');
    if (decimals > 0) {
        // Appended in place: GCC 12 at -O3 reads the "." + string form as an
        // overlapping copy and -Werror=restrict stops the Release build.
        text += '.';
        text.append(static_cast<std::size_t>(decimals), '9');
    }
    return text;
}

// "-999999.99" for N10.2, "-99999" for N6.0: the most negative number the
// field's text holds, its sign taking one place.
std::string smallestValue(const store::FieldInfo& field)
{
    store::FieldInfo narrower = field;
    narrower.width = field.width - 1;
    return "-" + largestValue(narrower);
}

}  // namespace

std::optional<std::string> misfit(std::string_view caption, const store::FieldInfo& field, const Value& value)
{
    const std::string name(caption);
    if (field.type == store::FieldType::Character && value.isText()) {
        const std::string& text = value.text();
        const auto width = static_cast<std::size_t>(field.width);
        if (text.size() <= width || text.find_first_not_of(' ', width) == std::string::npos)
            return std::nullopt;
        return name + " does not fit its field: it holds " + std::to_string(field.width) +
               (field.width == 1 ? " character" : " characters");
    }
    if (field.type == store::FieldType::Numeric && value.isNumber() &&
        !store::formatNumber(value.number().value(), field.width, field.decimals))
        return name + " does not fit its field: the " +
               (value.number().value() < 0 ? "smallest value it holds is " + smallestValue(field)
                                           : "largest value it holds is " + largestValue(field));
    return std::nullopt;
}

}  // namespace qor::forms
