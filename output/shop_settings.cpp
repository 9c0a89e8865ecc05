/*
 * Reads, checks and rewrites the shop's settings file, and turns the settings into a backup
 * command and printer variables. The text goes from readFile through linesOf to parse, which
 * builds "section.name" keys and passes each one with its value to checkValue. set() applies the
 * same checkValue and a full parse before it edits the lines, so a file that parse refuses is
 * never rewritten. The new text reaches the disk through writeAtomically. The functions at the end
 * only read settings, through get, which treats an empty value as unset.
 */
#include "output/shop_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace qor::output {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBlanks = " \t";
// Used only in the error text. The bound itself comes from the four-digit limit in checkValue, so
// the two must change together.
constexpr int kMostBackupsKept = 9999;

// The result is a view into `text`, so that text must outlive it. Text of nothing but blanks gives
// an empty view.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string lowerCased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string upperCased(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The file's lines, each without its line end; a Windows editor's CR LF and
// a leading byte-order mark are taken as the plain ones.
std::vector<std::string_view> linesOf(std::string_view text)
{
    // Without this the mark would stick to the first line, and a "[printers]" there would not be
    // seen as a section.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    // A final line break does not start another line: "a\nb\n" gives two lines, and "a\n\nb" gives
    // three with an empty one between.
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Expects a trimmed line. A ";" or "#" later in a line is part of the value, not a comment.
bool isComment(std::string_view line)
{
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// "[name]" as a lower-case section name, or nothing for any other line.
std::optional<std::string> sectionOf(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    // "[ Printers ]" gives "printers". "[]" gives an empty name rather than nothing, so parse
    // reports it as an unknown section.
    return lowerCased(trimmed(line.substr(1, line.size() - 2)));
}

bool isSection(std::string_view section)
{
    return section == "printers" || section == "backup";
}

// Sets `missing` on each normal return, so that a file that is not there can be told from an empty
// one. A file that exists but cannot be read throws.
std::string readFile(const fs::path& file, bool* missing)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Saved at once, because the look at the file below can change errno.
        const int error = errno;
        std::error_code ec;
        // The link itself is looked at, not its target, so a dangling link is an error and not a
        // missing file.
        if (!fs::exists(fs::symlink_status(file, ec))) {
            *missing = true;
            return {};
        }
        throw SettingsError(file.string() + ": cannot be read: " + std::strerror(error));
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A folder can open like a file and fail only on reading, so it is ruled out here rather than
    // taken as empty settings.
    if (in.bad() || fs::is_directory(file))
        throw SettingsError(file.string() + ": cannot be read");
    *missing = false;
    return text;
}

[[noreturn]] void cannotWrite(const fs::path& file, int error)
{
    throw SettingsError(file.string() + ": cannot be written: " + std::strerror(error));
}

// Steps: 1. a new file beside it, with the old file's permissions (or the
// usual ones for a new file); 2. the text written and synced; 3. renamed
// over the old one; 4. the folder synced. A failure before step 3 removes
// the new file and leaves the old one as it was.
void writeAtomically(const fs::path& file, std::string_view text)
{
    // The new file must be in the same folder, because a rename replaces a file in one step only
    // within one file system. mkstemp writes the name it chose over the X's, and the later unlink
    // and rename use that name.
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".new-XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        cannotWrite(file, errno);
    // The error number is passed by value, so the close and unlink here cannot change what is
    // reported. Good only while `fd` is open.
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(pattern.c_str());
        cannotWrite(file, error);
    };
    struct stat old {};
    mode_t mode = 0;
    if (::stat(file.c_str(), &old) == 0) {
        // Keeps the permission bits along with set-user-ID, set-group-ID and sticky. mkstemp
        // creates the file for its owner alone, so without the fchmod below other users would lose
        // access.
        mode = old.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. It belongs to the
        // whole process: a file made by another thread in between would get no mask. With a mask
        // of 022 the mode becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0)
        fail(errno);
    for (std::size_t done = 0; done < text.size();) {
        // A write may take only part of the text, so the loop goes on from `done`. An interrupted
        // call is repeated, and a write of 0 bytes is reported as EIO so the loop cannot spin.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : EIO);
        done += std::size_t(n);
    }
    // Must come before the rename; otherwise a crash could leave the new name on a file whose text
    // never reached the disk.
    if (::fsync(fd) != 0)
        fail(errno);
    // `fail` is not used from here on, since it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        cannotWrite(file, error);
    }
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        cannotWrite(file, error);
    }
    // The rename is an entry in the folder, so the folder is synced as well. An error here is
    // thrown although the new file is already in place.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::fsync(folder) != 0) {
        const int error = errno;
        if (folder >= 0)
            ::close(folder);
        cannotWrite(file.parent_path(), error);
    }
    ::close(folder);
}

}  // namespace

// The one list of valid keys: checkValue refuses what is not in it, and environmentWithSettings
// walks it for the printer keys.
std::vector<std::string> ShopSettings::knownKeys()
{
    std::vector<std::string> keys;
    for (int n = 1; n <= 3; ++n)
        keys.push_back("printers.lpt" + std::to_string(n));
    for (int n = 1; n <= 9; ++n)
        keys.push_back("printers.com" + std::to_string(n));
    keys.push_back("backup.folder");
    keys.push_back("backup.keep");
    return keys;
}

// Compares `key` exactly, so callers pass it in lower case and the value already trimmed. parse
// and set share this check, so set cannot write a value that parse would refuse.
std::string ShopSettings::checkValue(std::string_view key, std::string_view value)
{
    const std::vector<std::string> known = knownKeys();
    if (std::find(known.begin(), known.end(), key) == known.end())
        return "there is no setting " + quoted(key) +
               "; the settings are printers.lpt1 to printers.lpt3, printers.com1 to printers.com9, backup.folder "
               "and backup.keep";
    // A line break would split the value into two lines of the file. A tab inside a value is
    // refused too, as it is below 0x20.
    if (std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "the value of " + std::string(key) + " holds a line break or another control character";
    // Empty suits each known key: set takes it as a removal, and "lpt1 =" in a file reads as
    // unset.
    if (value.empty())
        return "";
    if (key.starts_with("printers.")) {
        // "|" alone is refused, while "|lp" and a plain folder pass. Whether the command or folder
        // exists is not checked.
        if (value.front() == '|' && trimmed(value.substr(1)).empty())
            return std::string(key) + " is " + quoted(value) + ": no command after \"|\"";
        return "";
    }
    if (key == "backup.folder") {
        if (value.front() != '/')
            return "backup.folder is " + quoted(value) + ": it must be a whole folder path, beginning with \"/\"";
        return "";
    }
    // backup.keep
    const bool digits =
        value.size() <= 4 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The digit test runs first, so stoi gets one to four digits and cannot throw. "0" and "0000"
    // are refused, and "0014" passes as 14.
    if (!digits || std::stoi(std::string(value)) < 1)
        return "backup.keep is " + quoted(value) + ": it must be a whole number from 1 to " +
               std::to_string(kMostBackupsKept);
    return "";
}

ShopSettings ShopSettings::parse(std::string_view text, const std::string& fileName)
{
    ShopSettings settings;
    // The line on which each key was first given, for the message about a key given twice.
    std::map<std::string, int> lineOfKey;
    std::string section;
    int number = 0;
    for (const std::string_view raw : linesOf(text)) {
        ++number;
        const std::string_view line = trimmed(raw);
        if (isComment(line))
            continue;
        // Builds the error and leaves the throw to the caller. `number` counts from 1 and includes
        // blank and comment lines, so it matches what an editor shows.
        auto fail = [&](const std::string& why) -> SettingsError {
            return SettingsError(fileName + ", line " + std::to_string(number) + ": " + why);
        };
        if (const auto name = sectionOf(line)) {
            if (!isSection(*name))
                throw fail("there is no section [" + *name + "]; the sections are [printers] and [backup]");
            section = *name;
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            throw fail(quoted(line) +
                       " is not a setting; a line is \"[section]\", \"key = value\" or a comment beginning with \";\"");
        if (section.empty())
            throw fail("the setting " + quoted(line) + " comes before any [printers] or [backup] line");
        // The first "=" divides the line, so later ones stay in the value: under [printers], "LPT1
        // = |lp -o a=b" gives "printers.lpt1" and "|lp -o a=b".
        const std::string key = section + "." + lowerCased(trimmed(line.substr(0, equals)));
        const std::string value(trimmed(line.substr(equals + 1)));
        if (const std::string why = checkValue(key, value); !why.empty())
            throw fail(why);
        // Sections may be repeated but keys may not, even across two blocks of the same section or
        // with an empty value.
        if (const auto [it, added] = lineOfKey.emplace(key, number); !added)
            throw fail(key + " is given twice (first on line " + std::to_string(it->second) + ")");
        settings.entries_.push_back({key, value});
    }
    return settings;
}

ShopSettings ShopSettings::read(const fs::path& folder)
{
    const fs::path file = folder / kSettingsFileName;
    bool missing = false;
    const std::string text = readFile(file, &missing);
    if (missing)
        return {};
    return parse(text, file.string());
}

// Keys are matched exactly, in the lower case that parse stores.
std::optional<std::string> ShopSettings::get(std::string_view key) const
{
    for (const Entry& e : entries_)
        if (e.key == key && !e.value.empty())
            return e.value;
    return std::nullopt;
}

// Edits the lines of the existing text instead of writing out parsed entries, since entries_ holds
// no comments, blank lines or order.
void ShopSettings::set(const fs::path& folder, std::string_view key, std::string_view value)
{
    const std::string wanted = lowerCased(trimmed(key));
    const std::string newValue(trimmed(value));
    if (const std::string why = checkValue(wanted, newValue); !why.empty())
        throw SettingsError(why);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw SettingsError(folder.string() + ": no such folder");
    const fs::path file = folder / kSettingsFileName;
    bool missing = false;
    const std::string text = readFile(file, &missing);
    // Called for its errors only. Once it passes, each line that is not blank or a comment is a
    // known section or has a "=", and no key occurs twice, so the scan below needs no checks of
    // its own.
    parse(text, file.string());  // a file with a fault is mended by hand first

    const std::string section = wanted.substr(0, wanted.find('.'));
    const std::string name = wanted.substr(wanted.find('.') + 1);
    // One CR LF anywhere makes CR LF the ending of all lines written, as linesOf has removed the
    // original ones.
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    const std::string setting = name + " = " + newValue;

    std::vector<std::string> lines;
    for (const std::string_view line : linesOf(text))
        lines.emplace_back(line);
    std::string current;
    std::optional<std::size_t> found;
    // With "[backup]" at index 4, "folder = ..." at 5 and a blank line at 6, this ends as 6, so a
    // new "keep" goes directly under "folder" and above the blank line.
    std::optional<std::size_t> sectionEnd;  // after the section's last setting
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trimmed(lines[i]);
        if (isComment(line))
            continue;
        if (const auto s = sectionOf(line)) {
            current = *s;
            // A bare header marks the place for a section without settings. A later repeat of the
            // header does not move it, but a setting under that repeat does.
            if (current == section && !sectionEnd)
                sectionEnd = i + 1;
            continue;
        }
        if (current != section)
            continue;
        sectionEnd = i + 1;
        if (lowerCased(trimmed(line.substr(0, line.find('=')))) == name)
            found = i;
    }
    // Five outcomes: remove the line, replace it whole, insert it in its section, add the section
    // at the end, or, for an empty value whose key is absent, change no line. The file is written
    // in each case.
    if (found && newValue.empty())
        lines.erase(lines.begin() + std::ptrdiff_t(*found));
    else if (found)
        lines[*found] = setting;
    else if (!newValue.empty() && sectionEnd)
        lines.insert(lines.begin() + std::ptrdiff_t(*sectionEnd), setting);
    else if (!newValue.empty()) {
        // Sets the new section off with one blank line, unless the file is empty or already ends
        // in one.
        if (!lines.empty() && !trimmed(lines.back()).empty())
            lines.emplace_back();
        lines.push_back("[" + section + "]");
        lines.push_back(setting);
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + eol;
    writeAtomically(file, out);
}

// backup.keep without backup.folder gives nothing, since there is no destination.
std::optional<std::vector<std::string>> backupCommand(const ShopSettings& settings, const fs::path& folder)
{
    const auto destination = settings.get("backup.folder");
    if (!destination)
        return std::nullopt;
    // Each word is a separate argument, so a folder name with blanks needs no quoting here.
    std::vector<std::string> words{"backup", folder.string(), *destination};
    if (const auto keep = settings.get("backup.keep")) {
        words.push_back("--keep");
        words.push_back(*keep);
    }
    return words;
}

Environment environmentWithSettings(const Environment& environment, const ShopSettings& settings)
{
    std::map<std::string, std::string> defaults;
    for (const std::string& key : ShopSettings::knownKeys()) {
        if (!key.starts_with("printers."))
            continue;
        // "printers.lpt2" loses its prefix and becomes "QOR_LPT2". Unset keys add no default.
        if (const auto value = settings.get(key))
            defaults.emplace("QOR_" + upperCased(key.substr(std::string_view("printers.").size())), *value);
    }
    return environment.withDefaults(defaults);
}

Environment environmentWithSettings(const fs::path& folder)
{
    return environmentWithSettings(Environment::process(), ShopSettings::read(folder));
}

}  // namespace qor::output
