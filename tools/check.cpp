/*
 * Judges one table and turns the result into output lines and an exit code. The table is checked
 * first, then the journal of its folder, and only then are the table's own problems printed, so a
 * journal that stops the run hides them. Notes go to out and leave the exit code alone; whatever
 * makes the exit code non-zero is written to err.
 */
#include "core/error.h"
#include "store/journal.h"
#include "store/table_check.h"
#include "tools/commands.h"
#include "tools/os_words.h"

namespace qor::tools {
namespace {

// A terminal's screen of problems; the rest are counted.
constexpr std::size_t kScreenful = 20;

}  // namespace

int check(const std::filesystem::path& named, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path table = tableFile(named);
    const std::string name = table.filename().string();
    // The last argument caps how many problems are listed; those beyond it arrive as the count in
    // report.unlisted.
    const store::CheckReport report = store::checkTable(table, {}, {}, kScreenful);
    switch (report.status) {
        case store::CheckReport::Status::InUse:
            err << inUseLine(name) << '\n';
            // Leaves before the journal is read: with the table in use, neither can be judged
            // here.
            return kExitInUse;
        case store::CheckReport::Status::Unreadable:
            for (const std::string& problem : report.problems)
                err << storeLineInWords(problem) << '\n';
            return kExitUnreadable;
        case store::CheckReport::Status::Checked:
            break;
    }
    for (const std::string& note : report.notes)
        out << name << ": note: " << note << '\n';
    // An action a crash cut short: the tables may hold part of it until the
    // program finishes it; a journal the program refuses keeps it from
    // starting at all.
    const std::filesystem::path folder = table.parent_path().empty() ? "." : table.parent_path();
    // Declared outside the try because the switch below needs it after a successful read.
    store::JournalReading journal;
    try {
        journal = store::readJournal(folder);
    } catch (const RuntimeError& e) {
        err << name << ": " << store::kJournalFileName << " could not be read: " << e.message() << '\n';
        return kExitUnreadable;
    }
    switch (journal.state) {
        case store::JournalState::None:
            break;
        case store::JournalState::Finished:
            out << name << ": note: " << store::kJournalFileName
                << " holds actions that are all in the tables; the program removes it at its next start\n";
            break;
        case store::JournalState::Torn:
            out << name << ": note: " << store::kJournalFileName
                << " is a journal of an action that never committed; the program removes it at its next start\n";
            break;
        case store::JournalState::Pending:
            // The comparison uses the file name with its extension, as tableFile completed it.
            // Only a table the pending action touches fails; any other gets a note and is still
            // judged on its own content.
            if (journal.names(name)) {
                err << name << ": " << store::kJournalFileName << " holds an operator action on " << name
                    << " that a crash cut short; start the program on this folder to finish it\n";
                return kExitUnreadable;
            }
            out << name << ": note: " << store::kJournalFileName
                << " holds an action a crash cut short on other tables; the program finishes it at its next start\n";
            break;
        case store::JournalState::Refused:
            err << store::journalRefusedError(folder, journal.why).report() << '\n';
            return kExitUnreadable;
    }
    if (report.problems.empty()) {
        out << name << ": sound, " << report.records << " records\n";
        return kExitDone;
    }
    for (const std::string& problem : report.problems)
        err << name << ": " << storeLineInWords(problem) << '\n';
    // With 15 unlisted the line ends "and 15 more problems". If the check stopped early the count
    // is only a lower bound, hence "more than 15".
    if (report.unlisted > 0)
        err << name << ": and " << (report.stoppedEarly ? "more than " : "") << report.unlisted << " more problems"
            << (report.stoppedEarly ? " (the check stopped counting there)" : "") << '\n';
    return kExitUnreadable;
}

}  // namespace qor::tools
