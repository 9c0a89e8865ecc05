/*
 * Recognises, sorts and chooses the stamped names of archives and safety copies. Listing goes
 * through named, which strips prefix and suffix, has stampOf parse what remains, and sorts by the
 * parsed stamp. Names that do not parse are passed over silently, so a foreign file in the folder
 * is no error. Nothing here creates, renames or removes a file.
 */
#include "tools/backup_names.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <tuple>

#include "core/clock.h"

namespace qor::tools {
namespace {

bool digits(std::string_view s, std::size_t n)
{
    return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "yyyymmdd-hhmmss" or "yyyymmdd-hhmmss-N" (N >= 2 without leading zero):
// the moment and N (1 without one); nullopt for anything else.
std::optional<std::tuple<std::string, unsigned long>> stampOf(std::string_view s)
{
    // The length test comes first because s[8] and both substr calls need those characters to
    // exist.
    if (s.size() < 15 || !digits(s.substr(0, 8), 8) || s[8] != '-' || !digits(s.substr(9, 6), 6))
        return std::nullopt;
    if (s.size() == 15)
        return std::tuple<std::string, unsigned long>(std::string(s), 1);
    const std::string_view n = s.substr(16);
    // At most nine digits keeps stoul in range even where unsigned long has 32 bits. A name ending
    // in a bare "-" leaves n empty and is refused.
    if (s[15] != '-' || n.empty() || n.size() > 9 || n.front() == '0' || !digits(n, n.size()))
        return std::nullopt;
    const unsigned long number = std::stoul(std::string(n));
    if (number < 2)
        return std::nullopt;
    return std::tuple<std::string, unsigned long>(std::string(s.substr(0, 15)), number);
}

std::vector<std::filesystem::path> named(const std::filesystem::path& dir, const std::string& prefix,
                                         const std::string& suffix, bool folders)
{
    std::vector<std::pair<std::tuple<std::string, unsigned long>, std::filesystem::path>> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The middle must be non-empty, and prefix and suffix may not overlap. For "shop", the
        // name "shop-2-20240101-120000.tar.zst" passes here, but stampOf then refuses
        // "2-20240101-120000" because its first eight characters are not all digits.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const auto stamp =
            stampOf(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        std::error_code ec;
        // Links are not followed, so a link to an archive is not listed. A failed query gives a
        // status that is neither folder nor regular file, and the entry is skipped.
        const auto status = entry.symlink_status(ec);
        if (!stamp || (folders ? !std::filesystem::is_directory(status) : !std::filesystem::is_regular_file(status)))
            continue;
        found.emplace_back(*stamp, entry.path());
    }
    // N compares as a number, so "-10" follows "-9"; sorting the names as text would put it before
    // "-2".
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> paths;
    for (auto& [stamp, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

}  // namespace

std::string nowStamp()
{
    const Moment now = Clock::fromEnvironment().now();
    const int s = now.secondsOfDay;
    char time[16];
    // For example, 45296 seconds into the day gives "123456".
    std::snprintf(time, sizeof time, "%02d%02d%02d", s / 3600 % 100, s / 60 % 60, s % 60);
    return now.date.toStored() + "-" + time;
}

std::int64_t nowSeconds()
{
    const Moment now = Clock::fromEnvironment().now();
    std::tm tm{};
    tm.tm_year = now.date.year() - 1900;
    tm.tm_mon = now.date.month() - 1;
    tm.tm_mday = now.date.day();
    tm.tm_hour = now.secondsOfDay / 3600;
    tm.tm_min = now.secondsOfDay / 60 % 60;
    tm.tm_sec = now.secondsOfDay % 60;
    // The clock's date and time are taken as local time; -1 lets mktime work out whether daylight
    // saving applies.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

std::filesystem::path freeName(const std::filesystem::path& folder, const std::string& stem, const std::string& suffix)
{
    std::filesystem::path candidate = folder / (stem + suffix);
    // Looks at the link itself, so even a dangling link counts as a taken name.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate)); ++n)
        candidate = folder / (stem + "-" + std::to_string(n) + suffix);
    return candidate;
}

std::vector<std::filesystem::path> archivesOf(const std::filesystem::path& dir, const std::string& folderName)
{
    return named(dir, folderName + "-", ".tar.zst", false);
}

std::vector<std::filesystem::path> safetyCopiesOf(const std::filesystem::path& parent, const std::string& folderName)
{
    return named(parent, folderName + ".before-restore-", "", true);
}

}  // namespace qor::tools
