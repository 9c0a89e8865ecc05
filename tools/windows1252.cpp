#include "tools/windows1252.h"

#include <array>
#include <cstdint>

namespace qor::tools {
namespace {

// The code points of 0x80..0x9F; the undefined bytes keep their own number.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct Utf8 {
    char bytes[3] = {};
    unsigned char length = 0;
};

constexpr Utf8 encode(std::uint32_t c)
{
    Utf8 u;
    if (c < 0x80) {
        u.bytes[0] = static_cast<char>(c);
        u.length = 1;
    } else if (c < 0x800) {
        u.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        u.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 2;
    } else {
        u.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        u.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        u.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        u.length = 3;
    }
    return u;
}

constexpr std::array<Utf8, 256> makeTable()
{
    std::array<Utf8, 256> table{};
    for (std::uint32_t b = 0; b < 256; ++b)
        table[b] = encode(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
    return table;
}

constexpr std::array<Utf8, 256> kTable = makeTable();

}  // namespace

std::string_view utf8OfWindows1252(unsigned char byte)
{
    const Utf8& u = kTable[byte];
    return std::string_view(u.bytes, u.length);
}

void appendWindows1252AsUtf8(std::string& out, std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out.push_back(c);
        else
            out.append(utf8OfWindows1252(byte));
    }
}

}  // namespace qor::tools
