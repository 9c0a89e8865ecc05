// An open file descriptor holding an OS lock (flock) for as long as the
// object lives: the store's way of opening every table and memo file. The
// program opens exclusively, for reading and writing; an inspection tool
// opens read-only under a shared lock, so it can read what it may only read
// and never reads a file the program has open. An opening that the lock
// refuses is refused at once (never waits), and so is anything that is not
// a regular file (a FIFO, a folder, a device), which is never waited on
// either.
//
// Reads and writes loop over short transfers and raise the store's read and
// write errors (DBFNTX/1010, /1011) naming the file as the program knows it.
// The file remembers whether it was written since its last sync, so a sync
// at the end of an operator's action costs nothing for the files it did not
// change.
//
// Held writes (tables and memo files of the program, see store/journal.h):
// after holdWrites(), writes and cuts wait in memory until applyHeld() hands
// them to the OS; reads and size() see them at once, so the program works on
// its own changes while the disk still holds the last committed state. The
// held bytes are kept as non-overlapping extents, merged as they arrive, so
// a thousand appends are one extent and a read costs a map look-up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qor::store {

class LockedFile {
public:
    enum class Outcome { Opened, InUse, Failed };
    // Exclusive: read-write under an exclusive lock (the program).
    // SharedReadOnly: read-only under a shared lock (inspection); every
    // refusal but the lock's, a denied access included, is Failed.
    enum class Access { Exclusive, SharedReadOnly };

    LockedFile() = default;
    ~LockedFile();
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens an existing file and locks it. Exclusive: InUse when the lock is
    // held elsewhere or the OS refuses access (EACCES, EPERM, EROFS).
    // SharedReadOnly: InUse only when a writer holds the lock. Failed with
    // `osError` set for every other failure (EISDIR for a folder, EINVAL for
    // any other file that is not a regular one).
    static Outcome openExisting(const std::filesystem::path& path, std::string displayName, LockedFile& out,
                                int& osError, Access access = Access::Exclusive);
    // Creates a new file (never one that exists: EEXIST is a failure) and
    // locks it before anyone else can.
    static Outcome createNew(const std::filesystem::path& path, std::string displayName, LockedFile& out, int& osError);

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    const std::string& displayName() const { return name_; }
    std::uint64_t size() const;

    // Reads up to bytes.size() bytes at `offset`; returns how many were read
    // (fewer only at the end of the file).
    std::size_t readAt(std::uint64_t offset, std::span<char> bytes) const;
    void writeAt(std::uint64_t offset, std::span<const char> bytes);
    void truncate(std::uint64_t size);
    void sync();
    void close();

    // --- held writes
    // What waits for the disk: a cut of the file's committed bytes (bytes
    // at and past `cutAt` are gone), the extents written since (offset ->
    // bytes) and the size the file then has.
    struct Held {
        std::optional<std::uint64_t> cutAt;
        std::map<std::uint64_t, std::string> extents;
        std::uint64_t size = 0;      // the file's size as reads see it
        std::uint64_t diskSize = 0;  // the size on the disk (only we write it)
        // The bytes on the disk that no held cut has taken away.
        std::uint64_t committed() const { return std::min(diskSize, cutAt.value_or(diskSize)); }
    };
    // From now on writes and cuts are held (reads see them).
    void holdWrites();
    bool holding() const { return held_ != nullptr; }
    // Something waits for the disk.
    bool hasHeld() const
    {
        return held_ && (held_->cutAt || !held_->extents.empty() || held_->size != held_->diskSize);
    }
    const Held* held() const { return held_.get(); }
    // True when reading [offset, offset + length) needs the held bytes (an
    // extent overlaps it, or it lies past the committed bytes): a mapping of
    // the file would not show them.
    bool heldOver(std::uint64_t offset, std::uint64_t length) const;
    // Hands the held changes to the OS: the cut, the extents from the last
    // to the first (a header's count after the records it counts), the final
    // size. No sync; holding goes on. DBFNTX/1011 on failure.
    void applyHeld();

private:
    LockedFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    void holdWrite(std::uint64_t offset, std::span<const char> bytes);
    void holdCut(std::uint64_t size);
    int fd_ = -1;
    std::string name_;
    std::unique_ptr<Held> held_;
};

// A read-only shared mapping of a file's first `length` bytes. It sees the
// file's later writes (one page cache). The length must be checked against
// the file's size by the caller; the lock keeps this program's own writers
// from shortening the file under it.
class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping();
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    static FileMapping map(const LockedFile& file, std::uint64_t length);  // DBFNTX/1010 on failure
    const char* data() const { return data_; }
    std::uint64_t length() const { return length_; }

private:
    const char* data_ = nullptr;
    std::uint64_t length_ = 0;
};

// Makes a rename in `folder` durable.
void syncFolder(const std::filesystem::path& folder);

// Writes all of `bytes` at `offset` of descriptor `fd`, looping over short
// writes; DBFNTX/1011 naming `displayName` when the system refuses.
void writeAllAt(int fd, std::uint64_t offset, std::span<const char> bytes, const std::string& displayName);

// Replacing a file atomically while holding its lock throughout:
//   1. beginReplacement makes `target` + ".new" beside it, locked;
//   2. the caller writes the new content into `file`;
//   3. finishReplacement syncs it, renames it over `target`, syncs the folder
//      and hands back the new file, still locked.
// A crash before step 3's rename leaves the old file untouched; after it,
// the new one complete. The caller drops its lock on the old file only after
// the rename, so no other process can open `target` at any moment between.
struct Replacement {
    LockedFile file;
    std::filesystem::path temp;
    std::filesystem::path target;
};
// Synced: the new content is on disk before the rename and the rename
// before the call returns. Rebuildable: no syncs, for
// a file made again from the table whenever it is needed (the name index,
// rebuilt at every start-up), where a power cut can cost nothing.
enum class Durability { Synced, Rebuildable };
Replacement beginReplacement(const std::filesystem::path& target, const std::string& displayName);
LockedFile finishReplacement(Replacement&& replacement, Durability durability = Durability::Synced);
// The three steps for content already in memory.
LockedFile replaceFileAtomically(const std::filesystem::path& target, const std::string& displayName,
                                 std::string_view bytes, Durability durability = Durability::Synced);

}  // namespace qor::store
