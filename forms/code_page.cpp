#include "forms/code_page.h"

#include <QList>
#include <array>
#include <cstdio>

#include "core/error.h"

namespace qor::forms {

namespace {

// The characters of bytes 0x80 to 0x9F. The five the code page leaves
// undefined keep their own number (a C1 control), so they survive a round
// trip; no other C1 control is held, since its byte means something else.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The byte of a UTF-16 unit, or nothing when the code page has none.
std::optional<unsigned char> byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// "U+0141": the character as plain ASCII, for an error report whose own
// text must survive the code page.
std::string codePoint(const QString& text, QChar c)
{
    const std::optional<QString> unheld = firstUnheldCharacter(text);
    const char32_t code = unheld ? unheld->toUcs4().value(0) : c.unicode();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
    return buffer;
}

}  // namespace

QString toQt(std::string_view text)
{
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* at = out.data();
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        *at++ = QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t{b});
    }
    return out;
}

std::string fromQt(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const std::optional<unsigned char> b = byteOf(c.unicode());
        if (!b)
            throw RuntimeError::verbatim("The character " + codePoint(text, c) +
                                         " is not in the Windows-1252 code page of the tables. Program Terminated");
        out += static_cast<char>(*b);
    }
    return out;
}

std::optional<QString> firstUnheldCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteOf(text[i].unicode()))
            continue;
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    }
    return std::nullopt;
}

}  // namespace qor::forms
