// qortool settings and print-test: the shop's settings (qor.ini, see
// output/shop_settings.h) shown and set, and a test page printed through
// them, so an owner sets the printers once and sees that they work.
//
//   qortool settings FOLDER              every setting that matters, and where
//                                        it comes from: qor.ini, a variable of
//                                        this shell that holds over it, or the
//                                        default
//   qortool settings FOLDER KEY VALUE    sets one (printers.lpt2, backup.folder,
//                                        backup.keep ...); VALUE "" removes it
//   qortool print-test FOLDER DEVICE     a test page to DEVICE (lpt1, lpt2 ...)
//                                        as the program in FOLDER prints
//   qortool nightly-backup FOLDER        the backup FOLDER's settings ask for
//                                        (backup.folder, backup.keep), as the
//                                        program makes it at closing time: this
//                                        qortool runs `backup FOLDER DIR --keep N`
//                                        in its place (for the systemd timer)
//
// Exit codes (tools/commands.h): 0 done; 1 the settings cannot be read or
// written (the file and line, or the reason), or the printer failed (its
// error and cause lines, as the program gives them), or no backup folder
// is set; 2 usage. nightly-backup exits as `qortool backup` does.
#pragma once

#include <ostream>

namespace qor::tools {

// `args` are the words after "settings" / "print-test".
int settings(int argc, const char* const* args, std::ostream& out, std::ostream& err);
int printTest(int argc, const char* const* args, std::ostream& out, std::ostream& err);
int nightlyBackup(int argc, const char* const* args, std::ostream& err);

}  // namespace qor::tools
