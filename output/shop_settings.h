// The shop's settings: qor.ini in the working folder, read when the program
// (or qortool) starts, so an owner sets the printers and the nightly backup
// once instead of in a shell that a program started from the desktop menu
// never sees.
//
//     ; comments begin with ";" or "#", on a line of their own
//     [printers]
//     lpt1 = |lp -d office
//     lpt2 = |lp -d receipts -o raw
//     [backup]
//     folder = /media/owner/STICK
//     keep = 14
//
// Keys are "section.name": printers.lpt1 to printers.lpt3, printers.com1 to
// printers.com9 (each taken as QOR_<DEVICE> takes it: "|command" or a folder),
// backup.folder (an absolute folder) and backup.keep (how many backups of the
// working folder to keep there, 1 to 9999). Section and key names are matched
// without regard to case; values lose their surrounding blanks.
//
// Promises:
//  - A missing file is no error: every key unset, the program's defaults.
//  - The environment still holds first: QOR_LPT2, when set, wins over
//    printers.lpt2 (environmentWithSettings).
//  - set() rewrites the file atomically (a new file beside it, synced,
//    renamed over it, the folder synced): after a crash the file is the old
//    one or the new one. Every other line, comments and blank lines
//    included, is kept as it was.
//
// Errors: SettingsError, whose text names the file and, for a line the
// reader cannot take (no "=", no section, an unknown section or key, a key
// given twice, a value the key cannot take), the line number and why; and
// the file that cannot be read or written with the system's reason in words.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "output/environment.h"

namespace qor::output {

inline constexpr std::string_view kSettingsFileName = "qor.ini";

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ShopSettings {
public:
    // FOLDER/qor.ini; no file, no settings.
    static ShopSettings read(const std::filesystem::path& folder);
    // The text of a settings file; `fileName` names it in errors.
    static ShopSettings parse(std::string_view text, const std::string& fileName);

    // A key's value, or nothing when it is not set.
    std::optional<std::string> get(std::string_view key) const;

    // The keys a settings file may hold, in the order `qortool settings`
    // shows them.
    static std::vector<std::string> knownKeys();
    // "" when `value` suits `key`, else why not (an unknown key included).
    static std::string checkValue(std::string_view key, std::string_view value);

    // Sets KEY to VALUE in FOLDER/qor.ini (made when missing); an empty
    // value removes the key. The file must read cleanly first.
    static void set(const std::filesystem::path& folder, std::string_view key, std::string_view value);

private:
    struct Entry {
        std::string key;  // "printers.lpt2", lower case
        std::string value;
    };
    std::vector<Entry> entries_;
};

// The backup the settings ask for, as qortool's words: "backup" FOLDER
// BACKUP_FOLDER, then "--keep" N when backup.keep is set; nothing when
// backup.folder is not set. The backup at closing time and
// `qortool nightly-backup` both run it.
std::optional<std::vector<std::string>> backupCommand(const ShopSettings& settings,
                                                      const std::filesystem::path& folder);

// The environment the program runs with in FOLDER: the process
// environment, with FOLDER's qor.ini filling in the printer variables
// (QOR_LPT1 ...) that the environment leaves unset. Throws SettingsError
// for a qor.ini that cannot be read.
Environment environmentWithSettings(const std::filesystem::path& folder);
// The same over a given environment and settings.
Environment environmentWithSettings(const Environment& environment, const ShopSettings& settings);

}  // namespace qor::output
