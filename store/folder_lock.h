// Exclusive use of a working folder by one copy of the program.
//
// The lock is an OS lock (flock) on the folder itself, taken before anything
// in it is opened or written, and held for the whole run. A second copy
// started on the same folder finds it held and stops without creating,
// opening or changing any file there. qortool takes the same lock for work
// that must not overlap a run of the program (a backup, a restore).
#pragma once

#include <filesystem>

namespace qor::store {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when another copy holds the folder (or it cannot be opened).
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace qor::store
