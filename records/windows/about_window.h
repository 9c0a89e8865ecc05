// The about window Win_2, "About The Software": three pictures, no buttons,
// at the screen's top-left corner (it is not centred). The operator closes
// it with its close box. Below the pictures, a line for each of the two
// printers (lpt2 receipts, lpt1 reports) that no variable or setting names,
// saying its jobs are only files.
#pragma once

namespace qor::forms {

class Program;

// Menu "System" / "About QOR2015"; returns when the window has been closed.
void ABOUTSOFTWARE(Program& p);

}  // namespace qor::forms
