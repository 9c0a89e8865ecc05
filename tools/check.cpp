#include "store/table_check.h"
#include "tools/commands.h"

namespace qor::tools {

int check(const std::filesystem::path& named, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path table = tableFile(named);
    const std::string name = table.filename().string();
    const store::CheckReport report = store::checkTable(table);
    switch (report.status) {
        case store::CheckReport::Status::InUse:
            err << inUseLine(name) << '\n';
            return kExitInUse;
        case store::CheckReport::Status::Unreadable:
            for (const std::string& problem : report.problems)
                err << problem << '\n';
            return kExitUnreadable;
        case store::CheckReport::Status::Checked:
            break;
    }
    for (const std::string& note : report.notes)
        out << name << ": note: " << note << '\n';
    if (report.problems.empty()) {
        out << name << ": sound, " << report.records << " records\n";
        return kExitDone;
    }
    for (const std::string& problem : report.problems)
        err << name << ": " << problem << '\n';
    return kExitUnreadable;
}

}  // namespace qor::tools
