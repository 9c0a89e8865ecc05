// The commands of qortool, each returning the process exit code.
//
// dump and check only read: they open the table (and its memo file)
// read-only under a shared lock, so a table the user may only read is
// inspected as well, and one the program has open is reported as in use at
// once, never waited for. Anything that is not a regular file (a FIFO, a
// folder, a device) is refused at once with the store's open error.
#pragma once

#include <filesystem>
#include <optional>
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
// A text a spreadsheet would run as a formula (=, +, -, @, tab or CR first)
// is written after an apostrophe unless `raw`. A damaged record (its mark
// or a field's stored text) stops the dump there: exit 1, the record named.
int dump(const std::filesystem::path& table, bool raw, std::ostream& out, std::ostream& err);
// "sound, N records" (and notes of harmless findings) on `out`, exit 0; or
// one line per problem on `err`, at most a screenful and then how many
// more, exit 1. Problems: the header, a record's
// deletion mark, a field's stored text (a number in exponent, infinity or
// NaN form is no dBASE number), a memo pointer.
int check(const std::filesystem::path& table, std::ostream& out, std::ostream& err);
// Makes a working folder; never overwrites or empties an existing file.
int init(const std::filesystem::path& folder, bool withSample, std::ostream& out, std::ostream& err);

// Exit codes of backup, verify, restore and list: 0 done (sound), 1 not
// done (the line says why: a damaged table, a pending journal, a damaged
// archive, no room, a disk that failed), 2 usage, 3 the program has the
// folder open (a backup needs it closed: at closing time, or after it).

struct BackupRequest {
    std::filesystem::path folder;
    // A folder (a new archive FOLDER-yyyymmdd-hhmmss.tar.zst made in it),
    // an archive's name (never an existing file), or empty (the archive
    // FOLDER-yyyymmdd-hhmm.tar.zst beside the folder).
    std::filesystem::path archive;
    bool force = false;  // archive damaged tables as they are, saying so
    // Into a folder only: afterwards, all but the `keep` newest archives of
    // this folder there are removed (never any other file).
    std::optional<int> keep;
};

// One archive of the whole working folder (tools/backup_archive.h), taken
// under the folder lock; the journal is never archived (a pending one stops
// the backup).
int backup(const BackupRequest& request, std::ostream& out, std::ostream& err);
// Reads the archive through, writing nothing anywhere: every member
// against the manifest, every table checked in memory, the journal idle.
int verify(const std::filesystem::path& archive, std::ostream& out, std::ostream& err);
// The archive's moment, its files (sizes) and each table's record count;
// exit 1 (after the list) when it is not sound.
int list(const std::filesystem::path& archive, std::ostream& out, std::ostream& err);
// The archive, checked, into a new folder, or in place of an existing one
// (only with `replace`, exit 2 without; exit 3 while the program has it
// open), put in place by one rename so the folder is wholly old or wholly
// new; the replaced folder is kept beside it until the next restore.
int restore(const std::filesystem::path& archive, const std::filesystem::path& folder, bool replace, std::ostream& out,
            std::ostream& err);

}  // namespace qor::tools
