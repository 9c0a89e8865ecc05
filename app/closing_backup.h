// The backup at closing time: when the shop's settings (qor.ini) name a
// backup folder, "shut down software" ends with a backup of the working
// folder there, made by qortool as the owner would make it by hand:
//
//     qortool backup FOLDER BACKUP_FOLDER [--keep N]
//
// run after the tables are closed and the folder lock released (qortool
// takes that lock itself), with qortool taken from beside the running
// program. Nothing is said when it works; when it fails the operator is
// told what qortool said and what to do, and the program's exit code is 1.
#pragma once

#include <string>
#include <vector>

namespace qor::app {

// Runs qortool with `words` (output::backupCommand: "backup", the working
// folder, the backup folder, "--keep" N); "" when it is done, else the text
// for the operator: what failed, qortool's own lines, and what to do.
std::string runClosingBackup(const std::vector<std::string>& words);

}  // namespace qor::app
