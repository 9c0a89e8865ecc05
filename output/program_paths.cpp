/*
 * Maps the program's DOS-style names to local paths and adds default extensions. Both work on the
 * text of the name alone and never look at the disk.
 */
#include "output/program_paths.h"

#include <algorithm>

namespace qor::output {
namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

ProgramPaths::ProgramPaths(std::filesystem::path workingFolder, Environment environment)
    : folder_(std::move(workingFolder)), environment_(std::move(environment))
{
}

std::filesystem::path ProgramPaths::resolve(std::string_view programName) const
{
    std::string name(programName);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') {
        // ASCII cases differ only in bit 0x20, so "c" (0x63) gives "C" (0x43); this holds only
        // because the letter was checked above.
        const char upper = static_cast<char>(name[0] & ~0x20);
        const char lower = static_cast<char>(name[0] | 0x20);
        std::filesystem::path drive;
        if (const auto named = environment_.get(std::string("QOR_DRIVE_") + upper))
            drive = folder_ / *named;  // an absolute folder replaces the working folder
        else
            drive = folder_ / (std::string("drive_") + lower);
        std::string_view rest = std::string_view(name).substr(2);
        // With a leading slash left on, the rest would count as absolute and replace the drive
        // folder when joined. So "c:\a\b.txt" becomes drive_c/a/b.txt when no folder is named.
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        return rest.empty() ? drive : drive / rest;
    }
    return folder_ / name;  // an absolute name replaces the working folder
}

std::string withDefaultExtension(std::string_view name, std::string_view extension)
{
    // The colon counts as a separator too. A dot in a folder name does not count: "a.b\list" still
    // gets the extension.
    const std::size_t lastSeparator = name.find_last_of("/\\:");
    const std::string_view lastPart = lastSeparator == std::string_view::npos ? name : name.substr(lastSeparator + 1);
    std::string out(name);
    if (lastPart.find('.') == std::string_view::npos)
        out += extension;
    return out;
}

}  // namespace qor::output
