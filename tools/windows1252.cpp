/*
 * Converts Windows-1252 bytes to UTF-8 through a table of 256 ready-made sequences, built at
 * compile time, so converting text costs one lookup for each byte above ASCII.
 */
#include "tools/windows1252.h"

#include <array>
#include <cstdint>

#include "core/windows1252.h"

namespace qor::tools {
namespace {

struct Utf8 {
    char bytes[3] = {};
    unsigned char length = 0;
};

// Three bytes are the most needed, as no character here lies above U+FFFF. 0xE9 becomes C3 A9, and
// the euro sign, U+20AC, becomes E2 82 AC.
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
        table[b] = encode(windows1252Character(static_cast<unsigned char>(b)));
    return table;
}

constexpr std::array<Utf8, 256> kTable = makeTable();

}  // namespace

std::string_view utf8OfWindows1252(unsigned char byte)
{
    const Utf8& u = kTable[byte];
    // The view points into the static table, so it stays valid for the whole run; its length is
    // explicit because the bytes have no terminator.
    return std::string_view(u.bytes, u.length);
}

void appendWindows1252AsUtf8(std::string& out, std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII is the same byte in both encodings, so it skips the table.
        if (byte < 0x80)
            out.push_back(c);
        else
            out.append(utf8OfWindows1252(byte));
    }
}

}  // namespace qor::tools
