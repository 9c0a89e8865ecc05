// The Windows-1252 code page of the tables: the one table of it in the
// program, for the form layer (which turns bytes into characters the
// operator reads and types) and qortool (which writes UTF-8).
//
// Promises:
//  - Every byte has one character: 0x00-0x7F and 0xA0-0xFF the code point
//    of the same number, 0x80-0x9F the code page's typographic characters
//    (0x80 the euro sign, 0x93 and 0x94 the curly double quotes ...), and
//    the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
//    0x9D) the C1 controls of their numbers, as Windows itself decodes them,
//    so every byte string reads back and writes back unchanged.
//  - A character has a byte only when one byte decodes to it; no other
//    character is ever turned into a substitute.
#pragma once

#include <array>
#include <optional>

namespace qor {

// The characters of bytes 0x80 to 0x9F.
inline constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The character of a byte.
constexpr char32_t windows1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char32_t{byte};
}

// The byte of a character, or nothing when the code page has none.
constexpr std::optional<unsigned char> windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kWindows1252High.size(); ++i)
        if (kWindows1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

}  // namespace qor
