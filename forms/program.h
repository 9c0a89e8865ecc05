// The one place that holds the running program's state.
//
// Everything an operation may touch lives here: the public variables, the
// stack of active operations, the clock, the work areas of the table store,
// the form layer (window registry, activation loops, message boxes), the
// this-window name and the browse synchronisation switch. Every operation
// takes the Program by reference; a test makes a fresh one (after creating
// its QApplication) and throws it away afterwards, so nothing leaks from one
// run into the next.
//
// Member order matters: the form layer is built last and destroyed first,
// so windows (and the browse grids reading from the store) go before the
// tables are closed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/operation_stack.h"
#include "core/public_variables.h"
#include "forms/gui.h"
#include "output/text_output.h"
#include "store/work_areas.h"

namespace qor::forms {

class Program;

// Pushes an operation's name on the operation stack for as long as it runs,
// for the "Called from" lines of an error report. When an error unwinds
// through it, the innermost scope keeps a copy of the stack as it stood at
// the fault, so the report lists the operations that were active then.
class OperationScope {
public:
    OperationScope(Program& program, std::string name);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    Program& program_;
    int uncaughtAtEntry_;
};

class Program {
    std::filesystem::path folder_;

public:
    // `workingFolder` is where error.log goes and (once opened) the tables
    // live; the clock comes from QOR_CLOCK or the system.
    explicit Program(std::filesystem::path workingFolder = std::filesystem::current_path());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::filesystem::path& workingFolder() const { return folder_; }

    PublicVariables vars;
    OperationStack operations;
    Clock clock;
    store::WorkAreas areas;
    // The print-line channels and the number and date display settings.
    output::TextOutput output;

    // The name of the window whose action is running; empty outside actions.
    std::string thisWindow;
    // While on, moving a browse grid's highlighted row moves its table.
    bool browseSynchronisation = false;

    // "Called from" lines of the operations active when the error being
    // handled was thrown (kept by the innermost OperationScope it left).
    std::optional<std::vector<std::string>> faultTrace;

    // Closes every open table, writing back what was changed, and the output
    // channels (the alternate file gets its end byte, a printer job goes
    // out). Called at shut-down and on a fatal error; safe to call twice.
    void closeFiles();

    Gui gui;
};

}  // namespace qor::forms
