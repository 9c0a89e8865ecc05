/*
 * Copies a line to the output piece by piece, replacing "&name" with the variable's text. The
 * position in the template only moves forward and never enters inserted text.
 */
#include "output/templates.h"

namespace qor::output {
namespace {

constexpr std::size_t kSignificantNameLength = 63;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isNameStart(char c)
{
    return isLetter(c) || c == '_';
}
bool isNamePart(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

}  // namespace

std::string expandTemplate(std::string_view line, const PublicVariables& variables)
{
    std::string out;
    out.reserve(line.size());
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t amp = line.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(line.substr(i));
            break;
        }
        out.append(line.substr(i, amp - i));
        std::size_t end = amp + 1;
        // When no name can start here, as in "&5" or a final "&", `end` stays just after the "&",
        // which is copied alone.
        if (end < line.size() && isNameStart(line[end])) {
            while (end < line.size() && isNamePart(line[end]))
                ++end;
        }
        const std::string_view name = line.substr(amp + 1, end - amp - 1);
        const Value* value =
            (name.empty() || name == "_") ? nullptr : variables.find(name.substr(0, kSignificantNameLength));
        if (value != nullptr && value->isText()) {
            out.append(value->text());
            // The dot lets text follow directly: with dt as "May", "&dt.x" gives "Mayx" and
            // "&dt..x" gives "May.x".
            if (end < line.size() && line[end] == '.')
                ++end;
        } else {
            out.append(line.substr(amp, end - amp));
        }
        i = end;
    }
    return out;
}

}  // namespace qor::output
