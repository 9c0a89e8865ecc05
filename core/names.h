// Name comparison as the program does it: window, control, alias, field and
// variable names are matched without regard to case (ASCII only, since text
// is bytes of no known character set).
#pragma once

#include <string>
#include <string_view>

namespace qor {

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperCased(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// Blanks (and tabs) removed at both ends; used for names and method words.
inline std::string_view trimmedBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The program's text test with `=`: true when `right` is the beginning of
// `left`, byte for byte and case-sensitive ("product   " = "product").
inline bool textEquals(std::string_view left, std::string_view right)
{
    return left.substr(0, right.size()) == right;
}

}  // namespace qor
