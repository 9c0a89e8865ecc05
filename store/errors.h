// The store's runtime errors, with the texts and codes the program reports.
//
// Every failure of the store except the quiet open failure of a file in use
// is one of these. The operand is what the message names after the colon:
// the file name as the program passed it, the field name in capitals, the
// operation's name or the alias. osError is errno where the operating system
// gave one; it prints as "(DOS Error n)".
#pragma once

#include <optional>
#include <string_view>

#include "core/error.h"

namespace qor::store {

// DBFNTX/1001 "Open error": a table or memo file missing or not openable.
RuntimeError openError(std::string_view fileName, std::optional<int> osError = std::nullopt);
// DBFNTX/1012 "Corruption detected": a damaged header, descriptor, record
// area, memo block or index file.
RuntimeError corruptionError(std::string_view fileName);
// DBFNTX/1004 "Create error": a table or memo file that cannot be created.
RuntimeError tableCreateError(std::string_view fileName, std::optional<int> osError = std::nullopt);
// DBFNTX/1006 "Create error": the index file cannot be created.
RuntimeError indexCreateError(std::string_view fileName, std::optional<int> osError = std::nullopt);
// DBFNTX/1003 "Open error": the index file cannot be opened.
RuntimeError indexOpenError(std::string_view fileName, std::optional<int> osError = std::nullopt);
// DBFNTX/1010 "Read error" and DBFNTX/1011 "Write error": the operating
// system failed a read or write of an open file.
RuntimeError readError(std::string_view fileName, int osError);
RuntimeError writeError(std::string_view fileName, int osError);
// DBFNTX/1020 "Data type error": a value of the wrong kind for the field.
RuntimeError dataTypeError(std::string_view fieldName);
// DBFNTX/1021 "Data width error": a number too wide for the field.
RuntimeError dataWidthError(std::string_view fieldName);
// DBCMD/2001 "Workarea not in use": an operation on an empty work area.
RuntimeError notInUseError(std::string_view operation);
// BASE/1002 "Alias does not exist".
RuntimeError aliasError(std::string_view alias);
// BASE/1003 "Variable does not exist": an unknown field or variable name.
RuntimeError variableError(std::string_view name);
// A caller's misuse of the store (a work area number outside 1..65534, a
// record number outside the table, a setting the store does not keep): a
// programming error, reported like the form layer's, "<text>. Program
// Terminated", which ends the program through the action boundary.
RuntimeError misuseError(std::string_view text);

}  // namespace qor::store
