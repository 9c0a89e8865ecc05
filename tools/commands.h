// The commands of qortool, each returning the process exit code.
//
// dump and check only read: they open the table (and its memo file)
// read-only under a shared lock, so a table the user may only read is
// inspected as well, and one the program has open is reported as in use at
// once, never waited for. Anything that is not a regular file (a FIFO, a
// folder, a device) is refused at once with the store's open error.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace qor::tools {

// Exit codes.
inline constexpr int kExitDone = 0;        // dumped; sound; made
inline constexpr int kExitUnreadable = 1;  // the store's error line: missing, not a table, damaged
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInUse = 3;  // the program (or another writer) has the table open

// A table named as the program names it: "appointments" is
// "appointments.dbf"; a name with an extension stays as it is.
inline std::filesystem::path tableFile(std::filesystem::path table)
{
    if (table.extension().empty())
        table += ".dbf";
    return table;
}

// The line for a table that is in use.
inline std::string inUseLine(const std::string& table)
{
    return table + ": in use (open in the program); close it there and try again";
}

// The table as CSV in UTF-8 (its Windows-1252 text decoded; RFC 4180
// quoting, lines ended by "\n"): a header row "_deleted" and the field
// names, then one row per record, marked ones included ("*" in the first
// column). Character fields keep their full width, numbers lose their
// padding, dates are YYYYMMDD, logicals T or F, memo fields hold the text.
int dump(const std::filesystem::path& table, std::ostream& out, std::ostream& err);
// "sound, N records" (and notes of harmless findings) on `out`, exit 0; or
// one line per problem on `err`, exit 1. Problems: the header, a record's
// deletion mark, a field's stored text (a number in exponent, infinity or
// NaN form is no dBASE number), a memo pointer.
int check(const std::filesystem::path& table, std::ostream& out, std::ostream& err);
// Makes a working folder; never overwrites or empties an existing file.
int init(const std::filesystem::path& folder, bool withSample, std::ostream& out, std::ostream& err);

// One archive of the whole working folder (tools/backup_archive.h), taken
// under the folder lock: exit 3 while the program has the folder open, 1
// when a journal is pending, a table is damaged (unless `force`, which
// archives it and says so) or the archive cannot be written. An empty
// `archive` is FOLDER-yyyymmdd-hhmm.tar.zst beside the folder.
int backup(const std::filesystem::path& folder, const std::filesystem::path& archive, bool force, std::ostream& out,
           std::ostream& err);
// Reads the archive whole: every member against the manifest, every table
// checked. Exit 0 sound, 1 not.
int verify(const std::filesystem::path& archive, std::ostream& out, std::ostream& err);
// The archive, verified, into a new folder, or in place of an existing one
// (only with `replace`, exit 2 without; exit 3 while the program has it
// open), swapped in by one rename so the folder is wholly old or wholly new.
int restore(const std::filesystem::path& archive, const std::filesystem::path& folder, bool replace, std::ostream& out,
            std::ostream& err);

}  // namespace qor::tools
