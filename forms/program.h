// The running program: the session (session/session.h: work areas, output
// channels, clock, public variables, the operation stack) with its windows.
//
// Every operation of the form layer and above takes the Program by
// reference; the shop's rules take only its Session. A test makes a fresh
// one (after creating its QApplication) and throws it away afterwards, so
// nothing leaks from one run into the next.
//
// The form layer is built after the session and destroyed before it, so
// windows (and the browse grids reading from the store) go before the
// tables are closed.
#pragma once

#include <filesystem>
#include <string>

#include "forms/gui.h"
#include "session/session.h"

namespace qor::forms {

using session::OperationScope;

class Program : public session::Session {
public:
    // The session's explicit inputs; see session::Session.
    Program(std::filesystem::path workingFolder, Clock clock, output::Environment environment);
    ~Program();

    // The name of the window whose action is running; empty outside actions.
    std::string thisWindow;
    // While on, moving a browse grid's highlighted row moves its table.
    bool browseSynchronisation = false;

    Gui gui;
};

}  // namespace qor::forms
