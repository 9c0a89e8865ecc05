// What the operator is told when the store cannot write: the lines under
// the error's own message line (DBFNTX/1011 "Write error" and the like),
// as a printer error carries the printer's command and exit.
//
//   File: /srv/shop/savecart.dbf
//   The disk is full: 2 KB free in /srv/shop.
//   Nothing of this action was recorded: the tables are as they were before it.
//
// The first says which file (or folder) with its whole path, the second the
// cause in words (a full disk with the folder and the space left on it, an
// input/output error, a read-only file system, a denied permission, else the
// system's own text), the third what became of the action. Only the
// operating system's state is read (the space left); nothing is written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "store/journal.h"

namespace qor::store {

// What the lines say became of the work under way.
enum class WriteOutcome {
    NotRecorded,  // an action dropped whole
    Recorded,     // an action whose record the next start finishes
    Unknown,      // an action that may or may not have reached the disk
    ShutDown,     // the shut-down: every action recorded, some still to finish
};
WriteOutcome outcomeOf(FailedCommit failed);

// True for the store's errors of a failing write or sync: DBFNTX/1011 and
// the create errors /1004 and /1006 with the system's error number.
bool isWriteFailure(const RuntimeError& error);

// The lines for `error` (a write failure) in the working folder `folder`.
std::vector<std::string> writeFailureLines(const std::filesystem::path& folder, const RuntimeError& error,
                                           WriteOutcome outcome);

}  // namespace qor::store
