#include "store/table_check.h"
#include "tools/commands.h"

namespace qor::tools {

int check(const std::filesystem::path& table, std::ostream& out, std::ostream& err)
{
    const store::CheckReport report = store::checkTable(table);
    for (const std::string& note : report.notes)
        out << table.filename().string() << ": note: " << note << '\n';
    if (report.problems.empty()) {
        out << table.filename().string() << ": sound, " << report.records << " records\n";
        return 0;
    }
    for (const std::string& problem : report.problems)
        err << table.filename().string() << ": " << problem << '\n';
    return 1;
}

}  // namespace qor::tools
