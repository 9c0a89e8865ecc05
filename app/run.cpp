#include "app/run.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

#include <QMessageBox>

#include "app/closing_backup.h"
#include "app/default_folder.h"
#include "app/fatal_error.h"
#include "app/script_player.h"
#include "app/startup.h"
#include "forms/program.h"
#include "forms/program_ending.h"
#include "output/shop_settings.h"
#include "store/folder_lock.h"
#include "store/journal.h"

namespace qor::app {

namespace {

// Tells the operator why the program stops, on standard error and in a box,
// and touches nothing: no table opened, no error.log written.
int stopAtStart(forms::Program& program, const std::string& message)
{
    std::cerr << message << "\n";
    try {
        program.gui.messageBox(message, "Service Administrating System", forms::BoxIcon::Critical, false);
    } catch (const forms::ProgramEnding&) {
        // A script that failed while the box was up keeps its own code.
        return std::max(1, program.gui.exitCode());
    }
    return 1;
}

}  // namespace

int runQor(const RunOptions& options)
{
    std::string unusable;
    if (options.makeWorkingFolder)
        unusable = makeWorkingFolderIfMissing(options.workingFolder);
    if (unusable.empty() && !options.workingFolder.empty()) {
        std::error_code ec;
        std::filesystem::current_path(options.workingFolder, ec);
        if (ec)
            unusable = "The working folder " + options.workingFolder.string() + " cannot be used: " + ec.message() +
                       ". The program stops.";
    }
    const std::filesystem::path folder = std::filesystem::current_path();
    std::optional<store::FolderLock> lock;
    if (unusable.empty())
        lock.emplace(folder);
    // The shop's settings fill in the printers the environment leaves unset.
    output::ShopSettings settings;
    output::Environment environment = output::Environment::process();
    if (unusable.empty()) {
        try {
            settings = output::ShopSettings::read(folder);
            environment = output::environmentWithSettings(environment, settings);
        } catch (const output::SettingsError& e) {
            unusable = std::string("The shop's settings cannot be read: ") + e.what() +
                       ". The program stops; mend that line of the file and start it again.";
        }
    }
    forms::Program program(folder, Clock::fromEnvironment(), environment);
    // Every table write belongs to a rule's unit of work (store/action_unit.h).
    program.areas.requireUnits(true);
    installFatalErrorReport(program);
    std::unique_ptr<ScriptPlayer> player;
    if (options.script) {
        player = std::make_unique<ScriptPlayer>(program, *options.script, options.screenshotFolder);
        if (!options.timingsFile.empty())
            player->recordTimings(options.timingsFile);
        player->start();
    }
    if (!unusable.empty())
        return stopAtStart(program, unusable);
    if (!lock->held())
        return stopAtStart(program, "The working folder " + folder.string() +
                                        " is in use by another copy of the program, or cannot be opened. "
                                        "This copy stops.");
    program.gui.runProgram("MAIN", [&] {
        // An action a crash cut short is finished before any table opens.
        store::finishPendingJournal(folder);
        MAIN(program);
    });
    if (program.gui.exitCode() == 0) {
        if (const auto backup = output::backupCommand(settings, folder)) {
            lock.reset();  // qortool takes the folder's lock itself
            if (const std::string failed = runClosingBackup(*backup); !failed.empty()) {
                std::cerr << failed << "\n";
                if (!options.script)
                    QMessageBox::critical(nullptr, QStringLiteral("Service Administrating System"),
                                          QString::fromStdString(failed));
                return 1;
            }
        }
    }
    return program.gui.exitCode();
}

}  // namespace qor::app
