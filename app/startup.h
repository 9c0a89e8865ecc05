// The program's entry point and its spine: the start-up sequence, the main
// window Win_1 with its menu and picture, and the shut-down.
//
// MAIN creates STOCNAME, begins Win_1, runs STARTUP (CUSTNAME, the eight
// tables in their fixed work areas, the customer-name index on area 1,
// area 9 left selected), turns on fixed two-decimal numbers and four-digit
// years, defines the menu and Image_1 and activates Win_1. It returns only
// when the program ends (by ProgramEnding, caught at Gui::runProgram).
// A table that cannot be opened is a RuntimeError: the main window is then
// never shown.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::app {

void MAIN(forms::Program& program);
void STARTUP(forms::Program& program);
// Releases Win_1, which ends the program: tables closed, exit code 0.
void SOFTEXIT(forms::Program& program);

}  // namespace qor::app
