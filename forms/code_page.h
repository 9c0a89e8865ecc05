// Text in the tables is Windows-1252; this is the one place where the
// program's bytes become Qt strings and Qt strings become bytes again.
// Every control, grid, message box and the script player goes through it.
//
// Promises:
//  - Every byte decodes to one character: 0x00-0x7F and 0xA0-0xFF to the
//    code point of the same number, 0x80-0x9F to the Windows-1252 character
//    ("€" for 0x80, "“" for 0x93, "–" for 0x96 ...). The five bytes the code
//    page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1
//    control of the same number, so they read back and write back unchanged:
//    fromQt(toQt(b)) == b for every byte string b.
//  - A character the code page cannot hold ("Ł", "→", an emoji) is never
//    turned into another one. Boxes refuse it before it is entered
//    (text_entry.h); should one reach fromQt all the same, that is a
//    programming error (RuntimeError), never a "?" in a table.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace qor::forms {

// The program's bytes as a Qt string, one character per byte.
QString toQt(std::string_view text);
// A Qt string as the program's bytes; RuntimeError when it holds a
// character the code page cannot hold.
std::string fromQt(const QString& text);

// The first character of `text` the code page cannot hold (a surrogate pair
// counts as one character), or nothing when every one has its byte.
std::optional<QString> firstUnheldCharacter(const QString& text);

}  // namespace qor::forms
