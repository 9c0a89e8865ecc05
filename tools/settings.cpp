/*
 * Shows and changes a shop folder's settings, prints a test page, and starts the nightly backup.
 * Each command checks its argument count first, turns settings errors into a line on `err`, and
 * returns one of the shared exit codes. A printer key such as printers.lpt2 also has an
 * environment variable, QOR_LPT2, which wins over the value in the file; both the listing and the
 * setting of a key look it up to tell the user. The backup command differs from the others: on
 * success it replaces the process and never returns.
 */
#include "tools/settings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/error.h"
#include "output/printer.h"
#include "output/program_paths.h"
#include "output/shop_settings.h"
#include "tools/commands.h"

namespace qor::tools {
namespace {

namespace fs = std::filesystem;
using output::ShopSettings;

// The cast to unsigned char matters: toupper is undefined for negative values other than EOF, and
// a plain char may be negative for bytes from 0x80 up.
std::string upperCased(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// "QOR_LPT2" for "printers.lpt2"; "" for a key no variable sets.
std::string variableOf(std::string_view key)
{
    constexpr std::string_view printers = "printers.";
    return key.starts_with(printers) ? "QOR_" + upperCased(key.substr(printers.size())) : "";
}

// What an unset key means.
std::string defaultOf(std::string_view key)
{
    // 9 is the length of "printers.", so "printers.lpt2" gives "printer/LPT2/".
    if (key.starts_with("printers."))
        return "not set: each job is a file in printer/" + upperCased(key.substr(9)) + "/ (nothing is printed)";
    if (key == "backup.folder")
        return "not set: no backup at closing time";
    // Every key that is neither a printer nor backup.folder ends here, so a new kind of key needs
    // its own case above.
    return "not set: every backup is kept";
}

// Lists the known keys with the value in force, looked up in the order variable, file, default.
// Keys that are filtered out leave no line.
int show(const fs::path& folder, std::ostream& out, std::ostream& err)
{
    // With an error_code, a path that cannot be examined counts as no folder instead of throwing
    // filesystem_error, which the caller does not catch.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << folder.string() << ": no such folder\n";
        return kExitUnreadable;
    }
    const ShopSettings settings = ShopSettings::read(folder);
    const output::Environment environment = output::Environment::process();
    out << "Settings of " << fs::absolute(folder).string() << " (" << output::kSettingsFileName << "):\n";
    for (const std::string& key : ShopSettings::knownKeys()) {
        const auto value = settings.get(key);
        const std::string variable = variableOf(key);
        const auto overriding = variable.empty() ? std::nullopt : environment.get(variable);
        // The printers that matter are the two the program prints on, and
        // any other the owner set.
        const bool shown =
            value || overriding || key == "printers.lpt1" || key == "printers.lpt2" || key.starts_with("backup.");
        if (!shown)
            continue;
        // Pads the key to 16 columns: "printers.lpt2" has 13 characters and gets 3 spaces. A key
        // of 16 or more still gets one, so it never runs into its value.
        out << "  " << key << std::string(key.size() < 16 ? 16 - key.size() : 1, ' ');
        // The variable is tested first because it holds over the file; the file's value is then
        // quoted beside it, so the owner sees what is being hidden.
        if (overriding)
            out << *overriding << "   (from " << variable << " in this shell, which holds over "
                << (value ? "qor.ini's \"" + *value + "\"" : std::string("qor.ini")) << ")\n";
        else if (value)
            out << *value << "\n";
        else
            out << "(" << defaultOf(key) << ")\n";
    }
    return kExitDone;
}

// Writes the setting, then reads the file again, so the line printed reports what is now stored
// and not just what was typed. After a removal it shows the default's meaning.
int set(const fs::path& folder, std::string_view key, std::string_view value, std::ostream& out)
{
    ShopSettings::set(folder, key, value);
    // The helpers here compare the "printers." prefix in lower case, so "Printers.LPT2" must
    // become "printers.lpt2" before QOR_LPT2 can be found.
    std::string name(key);
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto now = ShopSettings::read(folder).get(name);
    out << name << " = " << (now ? *now : "(" + defaultOf(name) + ")")
        << "; the program takes it when it next starts\n";
    // The file has already been changed at this point; the note only warns that programs started
    // from this shell will still see the variable's value.
    const std::string variable = variableOf(name);
    if (!variable.empty())
        if (const auto overriding = output::Environment::process().get(variable))
            out << "note: " << variable << " is set in this shell (\"" << *overriding
                << "\") and holds over it for programs started from here\n";
    return kExitDone;
}

// The test page: CR LF lines in Windows-1252, as receipts are, with a ruler
// to check the width and accented letters to check the code page.
std::string testPage(std::string_view device, const std::string& destination, const Clock& clock)
{
    // The clock is read once, so the date and the time on the page belong to the same moment, even
    // around midnight.
    const Moment now = clock.now();
    // Seconds since midnight are split below into hours, minutes and seconds: 3725 gives 01:02:05.
    const int s = now.secondsOfDay;
    auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    std::string page;
    auto line = [&page](const std::string& text) { page += text + "\r\n"; };
    line("QOR test page");
    line("Device:  " + upperCased(device));
    line("Sent to: " + destination);
    line("Date:    " + std::to_string(now.date.year()) + "-" + two(now.date.month()) + "-" + two(now.date.day()) + " " +
         two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60));
    // The escapes are single Windows-1252 bytes, not UTF-8. The space after each one also ends the
    // escape, which would otherwise take in a following hex digit.
    line("Accents: \xE9 \xE8 \xE0 \xFC \xE7 (e acute, e grave, a grave, u umlaut, c cedilla)");
    // The ruler is exactly 40 columns wide, with a digit at every tenth.
    line("----+----1----+----2----+----3----+----4");
    line("If you can read this, the printer is set.");
    line("");
    return page;
}

}  // namespace

// One argument shows the settings and three set one; two, a key without a value, is a usage error,
// so removing a key needs an explicit empty VALUE.
int settings(int argc, const char* const* args, std::ostream& out, std::ostream& err)
{
    if (argc != 1 && argc != 3) {
        err << "usage: qortool settings FOLDER [KEY VALUE]\n";
        return kExitUsage;
    }
    try {
        return argc == 1 ? show(args[0], out, err) : set(args[0], args[1], args[2], out);
    } catch (const output::SettingsError& e) {
        err << "qortool settings: " << e.what() << "\n";
        return kExitUnreadable;
    }
}

int printTest(int argc, const char* const* args, std::ostream& out, std::ostream& err)
{
    // The count is tested first, since args[1] may be read only when there are two arguments.
    if (argc != 2 || !output::isPrinterDeviceName(args[1])) {
        err << "usage: qortool print-test FOLDER DEVICE   (DEVICE: lpt1, lpt2, lpt3, com1 ... com9)\n";
        return kExitUsage;
    }
    const fs::path folder = args[0];
    const std::string device = args[1];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << folder.string() << ": no such folder\n";
        return kExitUnreadable;
    }
    try {
        // The destination shown and the printer opened both come from this one `paths` object, so
        // the page names the setting it is really sent through.
        const output::ProgramPaths paths(fs::absolute(folder), output::environmentWithSettings(folder));
        const auto where = paths.environment().get("QOR_" + upperCased(device));
        const std::string destination =
            where ? *where : "the folder printer/" + upperCased(device) + " (no printer is set)";
        const Clock clock = Clock::fromEnvironment();
        const auto printer = output::openPrinter(device, false, paths, clock);
        printer->beginJob();
        printer->write(testPage(device, destination, clock));
        printer->close();
        // Reached only when beginJob, write and close have all returned without throwing, so a
        // failed job is not reported as sent.
        out << "sent a test page to " << device << ": " << destination << "\n";
        if (!where)
            out << "to print it, set the printer: qortool settings " << folder.string() << " printers." << device
                << " '|lp -d QUEUE'\n";
    } catch (const output::SettingsError& e) {
        err << "qortool print-test: " << e.what() << "\n";
        return kExitUnreadable;
    } catch (const RuntimeError& e) {
        err << e.report() << "\n";
        return kExitUnreadable;
    }
    return kExitDone;
}

// Asks the settings for the backup's command words and runs them in place of this process, so the
// exit code a timer sees is that of the backup itself.
int nightlyBackup(int argc, const char* const* args, std::ostream& err)
{
    if (argc != 1) {
        err << "usage: qortool nightly-backup FOLDER\n";
        return kExitUsage;
    }
    // Made absolute so that the command words and the messages do not depend on the directory the
    // timer starts in.
    const fs::path folder = fs::absolute(args[0]);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << folder.string() << ": no such folder\n";
        return kExitUnreadable;
    }
    // Declared outside the try because the strings must outlive it: argv points into them until
    // execv.
    std::optional<std::vector<std::string>> words;
    try {
        words = output::backupCommand(ShopSettings::read(folder), folder);
    } catch (const output::SettingsError& e) {
        err << "qortool nightly-backup: " << e.what() << "\n";
        return kExitUnreadable;
    }
    if (!words) {
        err << "qortool nightly-backup: " << (folder / output::kSettingsFileName).string()
            << " names no backup folder; set one with: qortool settings " << folder.string()
            << " backup.folder /media/..."
            << "\n";
        return kExitUnreadable;
    }
    // This same qortool, so the backup is the one `qortool backup` makes.
    std::vector<char*> argv{const_cast<char*>("qortool")};
    // data() gives pointers into the strings, without copies, so `words` must not be changed from
    // here on.
    for (std::string& word : *words)
        argv.push_back(word.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    // execv returns only when it fails, so no test of its result is needed.
    err << "qortool nightly-backup: cannot run qortool backup: " << std::strerror(errno) << "\n";
    return kExitUnreadable;
}

}  // namespace qor::tools
