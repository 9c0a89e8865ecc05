// Windows-1252 text (as the tables hold it) to UTF-8 (as qortool writes it).
//
// Every byte has a reading, so nothing is lost or refused: 0x00-0x7F are
// ASCII, 0xA0-0xFF the Latin-1 characters of the same numbers, 0x80-0x9F
// the code page's typographic characters (0x80 the euro sign, 0x93 and 0x94
// the curly double quotes ...), and the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) the C1 controls of their
// numbers, as Windows itself decodes them.
#pragma once

#include <string>
#include <string_view>

namespace qor::tools {

// The UTF-8 bytes of one Windows-1252 byte (1 to 3 bytes).
std::string_view utf8OfWindows1252(unsigned char byte);
// Appends `text`, read as Windows-1252, to `out` in UTF-8.
void appendWindows1252AsUtf8(std::string& out, std::string_view text);

}  // namespace qor::tools
