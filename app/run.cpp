#include "app/run.h"

#include <iostream>
#include <memory>

#include "app/folder_lock.h"
#include "app/script_player.h"
#include "app/startup.h"
#include "forms/program.h"
#include "forms/program_ending.h"

namespace qor::app {

int runQor(const RunOptions& options)
{
    FolderLock lock(options.workingFolder);
    forms::Program program(options.workingFolder);
    std::unique_ptr<ScriptPlayer> player;
    if (options.script) {
        player = std::make_unique<ScriptPlayer>(program, *options.script, options.screenshotFolder);
        player->start();
    }
    if (!lock.held()) {
        // Touch nothing: no table opened, no error.log written.
        const std::string message = "The working folder " + options.workingFolder.string() +
                                    " is in use by another copy of the program, or cannot be opened. "
                                    "This copy stops.";
        std::cerr << message << "\n";
        try {
            program.gui.messageBox(message, "Service Administrating System", forms::BoxIcon::Critical, false);
        } catch (const forms::ProgramEnding&) {
        }
        return 1;
    }
    program.gui.runProgram("MAIN", [&] { MAIN(program); });
    return program.gui.exitCode();
}

}  // namespace qor::app
