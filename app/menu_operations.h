// The operations the main menu runs, by the program's names.
//
// The table in menu_operations.cpp is the one place where a window's
// operation is plugged into the menu: one line per operation. An operation
// not built yet says so in a plain message box instead of doing nothing.
#pragma once

#include <string_view>

namespace qor::forms {
class Program;
}

namespace qor::app {

using Operation = void (*)(forms::Program&);

// The operation of that name, or nullptr when it is not built yet.
Operation menuOperation(std::string_view name);
// Runs it (or says "Not available yet").
void runMenuOperation(forms::Program& program, std::string_view name);

}  // namespace qor::app
