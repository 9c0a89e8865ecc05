/*
 * Implements the text calls on program values: each checks its argument types, throws a
 * RuntimeError for a wrong one, and returns a new string. SPACE and SUBSTR turn program numbers
 * into counts through countOf, and both forms of SUBSTR share substring.
 */
#include "output/text_functions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/error.h"

namespace qor::output {
namespace {

bool isLeadingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A count from a program number, truncated toward zero and kept within the
// range a text can have (so an absurd count never overflows).
long long countOf(double v)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(v))
        return 0;
    const double limit = 9.0e15;
    return static_cast<long long>(std::trunc(std::clamp(v, -limit, limit)));
}

std::string substring(const Value& text, const Value& start, const std::optional<Value>& length)
{
    if (!text.isText() || !start.isNumber() || (length && !length->isNumber()))
        throw RuntimeError("BASE", 1110, "Argument error", "SUBSTR");
    const std::string& s = text.text();
    const long long size = static_cast<long long>(s.size());
    // `from` becomes a 0-based offset. For "HELLO", 2 gives 1, -3 gives 5 - 3 = 2 and so "LLO",
    // and -9 stops at 0, the whole text.
    long long from = countOf(start.number().value());
    if (from > 0)
        from -= 1;
    else if (from < 0)
        from = std::max(size + from, 0LL);
    // Tested before the call to substr, which throws for an offset past the end.
    if (from >= size)
        return {};
    long long count = size - from;
    if (length)
        count = std::min(count, countOf(length->number().value()));
    if (count <= 0)
        return {};
    return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
}

}  // namespace

std::string ALLTRIM(const Value& text)
{
    if (!text.isText())
        throw RuntimeError("BASE", 2022, "Argument error", "ALLTRIM");
    std::string_view s = text.text();
    // Only blanks go at the end; a trailing tab or line break stays, unlike at the front.
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    while (!s.empty() && isLeadingSpace(s.front()))
        s.remove_prefix(1);
    return std::string(s);
}

std::string SPACE(const Value& count)
{
    if (!count.isNumber())
        throw RuntimeError("BASE", 1105, "Argument error", "SPACE");
    const long long n = countOf(count.number().value());
    return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

std::string SUBSTR(const Value& text, const Value& start)
{
    return substring(text, start, std::nullopt);
}

std::string SUBSTR(const Value& text, const Value& start, const Value& length)
{
    return substring(text, start, length);
}

}  // namespace qor::output
