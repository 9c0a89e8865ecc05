// The report of a fatal error: an error no operation handles ends the
// program, and the operator and the shop learn why.
//
// Promises, in this order:
//  - error.log in the working folder gets an entry (appended): the moment
//    by the program's clock, the message line, its cause lines (a printer
//    command's exit and last error lines), then one "Called from" line per
//    operation active when the error was thrown, innermost first.
//  - The action under way is dropped whole (Gui::fail): nothing of it is
//    written as the tables close. A failed write or sync says under the
//    message line which file, the cause in words and whether the action was
//    recorded (store/write_failure.h). Every table is closed; one that fails
//    as it closes is logged as well and the report goes on.
//  - The message and its cause lines go to standard error and, unless the
//    program was ending already, into the "Program Error" box, which the
//    operator answers.
// The form layer then ends the program with exit code 1.
//
// An error.log that cannot be written is said on standard error.
#pragma once

namespace qor::forms {
class Program;
}

namespace qor::app {

// Makes this report the program's answer to a fatal error (forms::Gui::fail).
void installFatalErrorReport(forms::Program& program);

}  // namespace qor::app
