// Whether a working folder holds the journal of an operator action that was
// cut off (a crash or a power cut in the middle of an action).
//
// Such a folder's tables may hold half an action; the program's next start
// finishes or undoes it. A backup must not archive that state, so it asks
// here first. The journal is the file "qor.journal" in the working folder;
// when the store offers its own "is a journal pending" call, this one
// becomes that call.
#pragma once

#include <filesystem>
#include <system_error>

namespace qor::tools {

inline constexpr const char* kJournalFileName = "qor.journal";

inline bool journalPending(const std::filesystem::path& folder)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(folder / kJournalFileName, ec));
}

}  // namespace qor::tools
