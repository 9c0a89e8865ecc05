// The running program's state without its windows: the working folder, the
// public variables, the stack of active operations, the clock, the work
// areas of the table store and the output channels.
//
// The shop's rules (cart totals and taxes, the checkout's records, receipts,
// the income reports and listings) take a Session, so they run and are
// tested without Qt; the form layer's Program is a Session with its windows.
//
// Promises:
//  - Built from explicit inputs only: the folder, the clock and the
//    environment the output layer consults. Nothing is read from the process
//    here; the program's start-up reads it once (app/run.cpp) and a test
//    gives its own.
//  - Every table write dates the header by this session's clock.
//  - Member order: the work areas are made before the output channels and
//    closed after them.
//
// Errors: closeFiles() reports a table that cannot be written back as the
// store's RuntimeError; an output channel that fails as it closes is
// written to standard error, since the program is ending already.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/operation_stack.h"
#include "core/public_variables.h"
#include "output/environment.h"
#include "output/text_output.h"
#include "session/recorded_cart.h"
#include "store/work_areas.h"

namespace qor::session {

class Session {
    std::filesystem::path folder_;

public:
    // `workingFolder` is where error.log goes and (once opened) the tables
    // live.
    Session(std::filesystem::path workingFolder, Clock clock, output::Environment environment);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::filesystem::path& workingFolder() const { return folder_; }

    PublicVariables vars;
    OperationStack operations;
    Clock clock;
    store::WorkAreas areas;
    // The print-line channels and the number and date display settings.
    output::TextOutput output;

    // "Called from" lines of the operations active when the error being
    // handled was thrown (kept by the innermost OperationScope it left).
    std::optional<std::vector<std::string>> faultTrace;
    // The ledger records of the cart being built (recorded_cart.h).
    RecordedCart recordedCart;

    // Closes every open table, writing back what was changed, and the output
    // channels (the alternate file gets its end byte, a printer job goes
    // out). Called at shut-down and on a fatal error; safe to call twice.
    void closeFiles();
};

// Pushes an operation's name on the operation stack for as long as it runs,
// for the "Called from" lines of an error report. When an error unwinds
// through it, the innermost scope keeps a copy of the stack as it stood at
// the fault, so the report lists the operations that were active then.
class OperationScope {
public:
    OperationScope(Session& session, std::string name);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    Session& session_;
    int uncaughtAtEntry_;
};

}  // namespace qor::session
