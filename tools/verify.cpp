// qortool verify and list: an archive read through and checked, nothing
// written anywhere (tools/archive_check.h).
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "tools/archive_check.h"
#include "tools/commands.h"
#include "tools/os_words.h"
#include "tools/tool_files.h"

namespace qor::tools {
namespace {

// Closes the descriptor on every way out, including an exception from the check. Copying one would
// close the same descriptor twice.
struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
};

}  // namespace

// Notes go to `out` and problems to `err`, and both are printed before the verdict. Notes alone do
// not fail the archive; sound() alone decides the exit code.
int verify(const std::filesystem::path& archive, std::ostream& out, std::ostream& err)
{
    try {
        const Closing fd{openArchive(archive)};
        const ArchiveCheck check = checkArchive(fd.fd, archive.string());
        for (const std::string& note : check.notes)
            out << note << '\n';
        for (const std::string& problem : check.problems)
            err << problem << '\n';
        if (!check.sound())
            return kExitUnreadable;
        out << archive.string() << ": sound, " << check.files << " files, " << check.tables.size() << " tables\n";
        return kExitDone;
    } catch (const std::exception& e) {
        err << "qortool verify: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

// Prints the archive's contents as far as they could be read. Problems in the reading itself stop
// the listing, while others still let it print and only change the exit code at the end.
int list(const std::filesystem::path& archive, std::ostream& out, std::ostream& err)
{
    try {
        const Closing fd{openArchive(archive)};
        const ArchiveCheck check = checkArchive(fd.fd, archive.string());
        for (const std::string& problem : check.problems)
            err << problem << '\n';
        if (!check.reading.problems.empty())
            return kExitUnreadable;  // nothing trustworthy to list
        // The archive's moment; for an archive that does not carry it, the
        // newest file in it.
        std::int64_t newest = check.reading.takenAt;
        // With takenAt 0 and members changed at 100 and 250, `newest` ends as 250. A takenAt other
        // than 0 is kept whatever the members say.
        for (const ArchiveMember& m : check.reading.members)
            if (check.reading.takenAt == 0)
                newest = std::max(newest, m.mtime);
        // Stays "unknown" when no time above 0 was found or it cannot be converted to local time.
        char when[32] = "unknown";
        const std::time_t t = static_cast<std::time_t>(newest);
        if (std::tm tm{}; newest > 0 && ::localtime_r(&t, &tm))
            std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
        out << archive.string() << ": backup of " << when << (check.reading.takenAt ? "" : " (its newest file)") << ", "
            << check.files << " files, " << check.reading.declaredBytes << " bytes\n";
        for (const ArchiveMember& m : check.reading.members) {
            if (m.folder) {
                out << "  " << m.path << "/\n";
                continue;
            }
            out << "  " << m.path << "  " << m.size << " bytes";
            // Members are matched to tables by path; a file that is no table prints just its size.
            for (const TableCount& t : check.tables)
                if (t.path == m.path)
                    out << ", " << t.records << (t.records == 1 ? " record" : " records")
                        << (t.damaged ? " (archived damaged)" : "");
            out << '\n';
        }
        // An archive that is listed but not sound still exits as unreadable, so a script cannot
        // take a printed list for a passed check.
        return check.sound() ? kExitDone : kExitUnreadable;
    } catch (const std::exception& e) {
        err << "qortool list: " << e.what() << '\n';
        return kExitUnreadable;
    }
}

}  // namespace qor::tools
