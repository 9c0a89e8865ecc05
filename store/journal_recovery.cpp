// The start-up side of the journal: what a journal a crash (or anyone)
// left is, its refusal when no crash of this program in this folder could
// have left it, and its replay (store/journal.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <vector>

#include "store/errors.h"
#include "store/journal.h"
#include "store/journal_format.h"

namespace qor::store {

using namespace journal_format;

namespace {

std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& name)
{
    return folder / name;  // only ever a plain name (isJournalFileName)
}

// What lies at a name: never followed through a link.
struct Found {
    enum Kind { Missing, File, Other } kind = Missing;
    std::uint64_t size = 0;
};
Found lookUp(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return {};
        throw readError(path.filename().string(), errno);
    }
    if (!S_ISREG(info.st_mode))
        return {Found::Other, 0};
    return {Found::File, static_cast<std::uint64_t>(info.st_size)};
}

// Puts one file's changes into it (the replay; the running program's own
// commit goes through LockedFile::applyHeld, the same steps).
void replayFile(const std::filesystem::path& path, const JournalFileChanges& changes)
{
    const std::string name = path.filename().string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw writeError(name, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (changes.cutAt && ::ftruncate(fd, static_cast<off_t>(*changes.cutAt)) != 0)
        throw writeError(name, errno);
    for (auto it = changes.extents.rbegin(); it != changes.extents.rend(); ++it)
        writeAllAt(fd, it->first, it->second, name);
    if (::ftruncate(fd, static_cast<off_t>(changes.size)) != 0 || ::fsync(fd) != 0)
        throw writeError(name, errno);
}

// The file's bytes; nullopt when there is no such file.
std::optional<std::string> wholeFileIfAny(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw readError(path.filename().string(), errno);
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            throw readError(path.filename().string(), error);
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::string wholeFile(const std::filesystem::path& path)
{
    std::optional<std::string> bytes = wholeFileIfAny(path);
    if (!bytes)
        throw readError(path.filename().string(), ENOENT);
    return std::move(*bytes);
}

// True when replaying `records` would change no file: every change of the
// log is in the files already (what a kill between actions leaves).
bool recordsInFiles(const std::filesystem::path& folder, const std::vector<JournalContents>& records)
{
    std::map<std::string, std::pair<std::string, std::string>> files;  // name -> (now, after a replay)
    for (const JournalContents& contents : records) {
        for (const JournalRename& r : contents.renames)
            if (lookUp(inFolder(folder, r.from)).kind != Found::Missing)
                return false;
        for (const JournalFileChanges& f : contents.files) {
            const std::filesystem::path path = inFolder(folder, f.name);
            if (lookUp(path).kind == Found::Missing)
                continue;  // renamed (readJournal made sure)
            auto it = files.find(f.name);
            if (it == files.end()) {
                std::string now = wholeFile(path);
                it = files.emplace(f.name, std::make_pair(now, now)).first;
            }
            std::string& after = it->second.second;
            if (f.cutAt && after.size() > *f.cutAt)
                after.resize(static_cast<std::size_t>(*f.cutAt));
            for (const auto& [offset, data] : f.extents) {
                if (after.size() < offset + data.size())
                    after.resize(static_cast<std::size_t>(offset + data.size()), '\0');
                after.replace(static_cast<std::size_t>(offset), data.size(), data);
            }
            after.resize(static_cast<std::size_t>(f.size), '\0');
        }
    }
    for (const auto& [name, both] : files)
        if (both.first != both.second)
            return false;
    return true;
}

bool zerosAtStart(std::string_view bytes)
{
    const std::string_view start = bytes.substr(0, std::min<std::size_t>(bytes.size(), 8));
    return start.find_first_not_of('\0') == std::string_view::npos;
}

std::string shownName(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name)
        out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return out + "\"";
}

// The checks that need no folder: names, versions, damage.
JournalReading readBytes(std::string_view bytes)
{
    JournalReading reading;
    std::uint64_t epoch = 0;  // the log's epoch
    std::size_t end = 0;      // where its whole records end
    bool torn = false;
    if (const auto next = decodeEmptyLog(bytes)) {
        epoch = *next;
        end = kEmptyLogSize;
    } else if (bytes.substr(0, kRecordMagic.size()) == kRecordMagic) {
        // A torn first record still gives the epoch: its header lies in
        // the first sector, which is written whole or not at all.
        epoch = readLe(bytes, kEpochOffset, 8);
        reading.records = decodeJournalRecords(bytes);
        for (const JournalContents& record : reading.records)
            end += encodeJournal(record).size();
        torn = end < bytes.size() && !zerosAtStart(bytes.substr(end));
        if (!reading.records.empty() && reading.records.front().sequence != 0)
            reading.why.push_back("its first record is not the first of its log: the journal was cut or edited");
    } else if (zerosAtStart(bytes)) {
        epoch = 0;
    } else if (bytes.substr(0, kRecordFamily.size()) == kRecordFamily ||
               bytes.substr(0, kEmptyLogFamily.size()) == kEmptyLogFamily) {
        reading.state = JournalState::Refused;
        reading.why.push_back("it was written by another version of the program (its format is " +
                              shownName(bytes.substr(0, 8)) + ")");
        return reading;
    } else {
        // Not a record, a mark or zeros where the log starts: nothing to
        // replay (a torn one), unless whole records lie after it, which no
        // crash leaves (the file's zeros were synced before any record).
        torn = true;
    }
    // A crash leaves nothing whole of the log's epoch after its end: each
    // record is written only once the one before it is synced (a whole
    // record there of an earlier epoch is a stale one a checkpoint left).
    for (std::size_t at = bytes.find(kRecordMagic, end); at != std::string_view::npos;
         at = bytes.find(kRecordMagic, at + 1)) {
        // The epoch is read before the record is checksummed: the stale
        // records a checkpoint leaves are most of a used journal.
        if (readLe(bytes, at + kEpochOffset, 8) < epoch || wholeRecordLength(bytes.substr(at)) == 0)
            continue;
        reading.why.push_back("a whole record lies at byte " + std::to_string(at) +
                              " after the end of its log: the journal was cut or edited");
        break;
    }
    for (const JournalContents& record : reading.records) {
        for (const JournalFileChanges& f : record.files)
            if (!isJournalFileName(f.name))
                reading.why.push_back("it names " + shownName(f.name) +
                                      ", which is not a table or memo file of the working folder");
        for (const JournalRename& r : record.renames)
            if (!isJournalFileName(r.to) || r.from != r.to + ".new")
                reading.why.push_back("it renames " + shownName(r.from) + " to " + shownName(r.to) +
                                      ", which is not a replacement taking its table's place");
    }
    if (!reading.why.empty())
        reading.state = JournalState::Refused;
    else if (!reading.records.empty())
        reading.state = JournalState::Pending;
    else
        reading.state = torn ? JournalState::Torn : JournalState::None;
    return reading;
}

// The checks against the folder: its identity, and every file at a size
// some moment of the log could have left.
void checkAgainst(const std::filesystem::path& folder, JournalReading& reading)
{
    const std::uint64_t identity = folderIdentity(folder);
    for (const JournalContents& record : reading.records)
        if (identity != 0 && record.folder != 0 && record.folder != identity) {
            reading.why.push_back("it was written in another working folder (a journal copied or moved here)");
            return;
        }
    // By name: the sizes a moment of the log can leave. An action's writes
    // may stop at any byte (a short write on a full disk, a power cut
    // between pages), so each action allows every size from its lowest
    // (before it, or its cut) to its highest (after it, or an extent's end).
    std::map<std::string, std::vector<std::pair<std::uint64_t, std::uint64_t>>> sizes;
    std::map<std::string, std::string> renamedTo;
    for (const JournalContents& record : reading.records) {
        for (const JournalFileChanges& f : record.files) {
            std::uint64_t low = std::min(f.sizeBefore, f.size);
            std::uint64_t high = std::max(f.sizeBefore, f.size);
            if (f.cutAt)
                low = std::min(low, *f.cutAt);
            for (const auto& [offset, data] : f.extents)
                high = std::max(high, offset + data.size());
            sizes[f.name].emplace_back(low, high);
        }
        for (const JournalRename& r : record.renames)
            renamedTo[r.from] = r.to;
    }
    for (const auto& [name, allowed] : sizes) {
        Found found = lookUp(inFolder(folder, name));
        std::string shownAs = name;
        if (found.kind == Found::Missing && renamedTo.count(name) != 0) {
            // The rename was made: the replacement is under its new name.
            shownAs = renamedTo[name];
            found = lookUp(inFolder(folder, shownAs));
        }
        if (found.kind == Found::Missing)
            reading.why.push_back(name + " is missing");
        else if (found.kind == Found::Other)
            reading.why.push_back(shownAs + " is a link or not a plain file");
        else if (std::none_of(allowed.begin(), allowed.end(), [&](const auto& range) {
                     return range.first <= found.size && found.size <= range.second;
                 }))
            reading.why.push_back(shownAs + " is " + std::to_string(found.size) +
                                  " bytes, a size none of the journal's actions leaves: it was changed after "
                                  "them (an older journal put back, or another folder's)");
    }
}

}  // namespace

bool JournalReading::names(std::string_view fileName) const
{
    // The table, its memo file, or a replacement of either: the same stem.
    const auto stemOf = [](std::string name) {
        if (name.size() > 4 && name.ends_with(".new"))
            name.resize(name.size() - 4);
        return std::filesystem::path(name).stem().string();
    };
    const std::string wanted = stemOf(std::string(fileName));
    for (const JournalContents& record : records)
        for (const JournalFileChanges& f : record.files)
            if (stemOf(f.name) == wanted)
                return true;
    return false;
}

JournalReading journalBytesState(std::string_view bytes)
{
    JournalReading reading = readBytes(bytes);
    if (reading.state == JournalState::Torn)
        reading.state = JournalState::None;  // nothing that would be replayed
    return reading;
}

namespace {

JournalReading readJournalBytes(const std::filesystem::path& folder, const std::string& bytes)
{
    JournalReading reading = readBytes(bytes);
    if (reading.state != JournalState::Pending)
        return reading;
    checkAgainst(folder, reading);
    if (!reading.why.empty())
        reading.state = JournalState::Refused;
    else if (recordsInFiles(folder, reading.records))
        reading.state = JournalState::Finished;
    return reading;
}

}  // namespace

JournalReading readJournal(const std::filesystem::path& folder)
{
    const std::optional<std::string> journal = wholeFileIfAny(folder / kJournalFileName);
    if (!journal)
        return {};
    return readJournalBytes(folder, *journal);
}

JournalState journalState(const std::filesystem::path& folder)
{
    return readJournal(folder).state;
}

RuntimeError journalRefusedError(const std::filesystem::path& folder, const std::vector<std::string>& why)
{
    const std::string journal = (folder / kJournalFileName).string();
    std::vector<std::string> lines;
    for (const std::string& reason : why)
        lines.push_back("The journal " + journal + " is refused: " + reason + ".");
    lines.push_back(
        "Nothing of it was replayed: the tables are as they were, and the program does not start "
        "while it is there.");
    lines.push_back("If the tables are known to be good, move " + std::string(kJournalFileName) +
                    " out of the working folder (keep it) and start again; otherwise restore the folder from a "
                    "backup.");
    return corruptionError(kJournalFileName).withCause(std::move(lines));
}

JournalState finishPendingJournal(const std::filesystem::path& folder)
{
    // Read once: its state and its replay come from the same bytes.
    const std::optional<std::string> journal = wholeFileIfAny(folder / kJournalFileName);
    if (!journal)
        return JournalState::None;
    const JournalReading reading = readJournalBytes(folder, *journal);
    switch (reading.state) {
        case JournalState::Refused:
            throw journalRefusedError(folder, reading.why);
        case JournalState::None:
        case JournalState::Torn:
            removeJournal(folder);  // an idle one a kill left, or a torn one
            return reading.state;
        case JournalState::Pending:
        case JournalState::Finished:
            break;  // replayed alike (a finished one changes nothing)
    }
    for (const JournalContents& contents : reading.records) {
        for (const JournalFileChanges& f : contents.files) {
            const std::filesystem::path path = inFolder(folder, f.name);
            // Gone only when a rename already gave it its new name, which
            // happens after its changes were in and synced.
            if (lookUp(path).kind == Found::File)
                replayFile(path, f);
        }
        for (const JournalRename& r : contents.renames) {
            const std::filesystem::path from = inFolder(folder, r.from);
            if (lookUp(from).kind != Found::Missing && ::rename(from.c_str(), inFolder(folder, r.to).c_str()) != 0)
                throw writeError(r.to, errno);
        }
    }
    syncFolder(folder);
    removeJournal(folder);
    return reading.state;
}

}  // namespace qor::store
