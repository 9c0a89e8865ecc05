#include "forms/code_page.h"

#include <QList>
#include <cstdio>

#include "core/error.h"
#include "core/windows1252.h"

namespace qor::forms {

namespace {

// The byte of a UTF-16 unit, or nothing when the code page has none.
std::optional<unsigned char> byteOf(char16_t c)
{
    return windows1252Byte(c);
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
        *at++ = QChar(static_cast<char16_t>(windows1252Character(b)));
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
