// qortool's words for what the operating system refused: the cause as an
// owner needs it ("the disk is full"), never an error number or the
// library's own text, always with the path it concerns.
//
// The program's own error boxes keep the system's "DOS Error" codes; these
// words are for qortool's lines on standard error only.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace qor::tools {

// The cause of `error` (an errno value) in words, e.g. "the disk is full".
std::string causeInWords(int error);

// "PATH: cannot DOING: CAUSE", e.g.
// "/media/usb/shop.tar.zst: cannot be written: the disk is full".
std::string osLine(const std::filesystem::path& path, const std::string& doing, int error);

// The same line as an exception, for the commands' one catch.
std::runtime_error osError(const std::filesystem::path& path, const std::string& doing, int error);

// A std::filesystem failure in the same words: its path and its cause,
// never the library's "filesystem error: ..." text.
std::string filesystemLine(const std::filesystem::filesystem_error& e);

// The store's error line as qortool shows it: its "(DOS Error N)" ending,
// which the program's own boxes keep, put in words ("Error DBFNTX/1001
// Open error: none.dbf: no such file or folder"). Other lines unchanged.
std::string storeLineInWords(const std::string& line);

}  // namespace qor::tools
