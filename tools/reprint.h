// qortool reprint: a stored receipt sent again to the receipt printer.
//
//   qortool reprint RECEIPT_FILE     that receipt file
//   qortool reprint --last FOLDER    the newest receipt (by modification time,
//                                    then name) in FOLDER's receipts folder,
//                                    c:\QOR_APPS\Receipts as the program
//                                    resolves it there (QOR_DRIVE_C or
//                                    FOLDER/drive_c)
// The receipt goes to "lpt2", the device the checkout prints receipts on,
// through the program's own printer code (output/printer.h): QOR_LPT2 (or
// the working folder's qor.ini) and QOR_PRINT_TIMEOUT as the program reads
// them, jobs named by the program's
// clock (QOR_CLOCK). The working folder, where a relative QOR_LPT2 folder
// and the default printer/LPT2 lie and where a command runs, is FOLDER with
// --last, else the current folder. The bytes go as stored, without the
// file's closing end-of-file byte (0x1A), which is no part of the receipt.
//
// Exit codes (tools/commands.h): 0 sent, "sent <file> to lpt2" on `out`;
// 1 failed: the printer's error line and its cause lines (the command, its
// exit status or signal, its last error lines) on `err`, or a receipt that
// cannot be read or found; 2 usage.
#pragma once

#include <ostream>

namespace qor::tools {

// `args` are the words after "reprint".
int reprint(int argc, const char* const* args, std::ostream& out, std::ostream& err);

}  // namespace qor::tools
