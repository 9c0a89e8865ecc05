// The signal that the program is ending (the main window was released, a
// fatal error was reported, or a script run stopped).
//
// Thrown by an activation or a message box whose loop was ended for the
// program's end, so that no statement after a waiting "Activate" runs. It is
// deliberately not a std::exception: operations never catch it; the action
// boundary (Gui::runAction) lets it end the action quietly, and the
// outermost caller (the start-up sequence) ends the process with the exit
// code the Gui holds.
#pragma once

namespace qor::forms {

struct ProgramEnding {};

}  // namespace qor::forms
