/*
 * Checks a backup archive in one pass and from memory. checkArchive hands a MemorySink to
 * readArchive, which pushes each member into it piece by piece; the sink copies tables and memo
 * files into memfds and keeps the start of the journal. Only when the reading found no problems
 * are the held tables run through store::checkTable, by paths that lead to the memfds. The sink
 * owns those descriptors, so it has to live until the last table is checked.
 */
#include "tools/archive_check.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "store/journal.h"
#include "store/table_check.h"
#include "tools/os_words.h"

namespace qor::tools {
namespace {

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isTable(const std::string& path)
{
    // The extension is compared in lower case, so ITEMS.DBF counts as a table as well as
    // items.dbf.
    return lower(std::filesystem::path(path).extension().string()) == ".dbf";
}

bool isHeld(const std::string& path)
{
    // Memo files are held along with the tables because checking a table needs its memo file at
    // hand too.
    const std::string extension = lower(std::filesystem::path(path).extension().string());
    return extension == ".dbf" || extension == ".dbt";
}

// A file in memory: a memfd, readable through /proc/self/fd like a file.
class MemoryFile {
public:
    explicit MemoryFile(const std::string& name) : fd_(::memfd_create(name.c_str(), MFD_CLOEXEC))
    {
        if (fd_ < 0)
            throw osError(name, "be held in memory", errno);
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    // The path works only inside this process and only while this object lives. Opening it gives a
    // new file description with its own offset, so a reader starts at byte 0 although fd_ stands
    // at the end after the appends.
    std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    void append(std::string_view bytes, const std::string& name)
    {
        // write may take fewer bytes than offered, so what it took is cut off the front and the
        // rest is offered again until nothing is left.
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw osError(name, "be held in memory", errno);
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
};

// Holds the tables and memo files in memory, and the journal's first bytes.
class MemorySink : public MemberSink {
public:
    void beginFile(const std::string& path, unsigned, std::int64_t, long) override
    {
        current_ = path;
        size_ = 0;
        file_ = nullptr;
        // The full member path is compared, so a file of that name in a subfolder is not taken for
        // the journal.
        journal_ = path == store::kJournalFileName;
        if (journal_)
            journalStart_.clear();
        // file_ only borrows the MemoryFile that held_ owns. It stays null for a member that is
        // not held, and fileBytes then drops the bytes.
        if (isHeld(path))
            file_ = held_.emplace(path, std::make_unique<MemoryFile>(path)).first->second.get();
    }
    void fileBytes(std::string_view bytes) override
    {
        size_ += bytes.size();
        // The pieces may be of any length: with 3 bytes kept, a piece of 10 adds 5, and later
        // pieces add nothing.
        if (journal_ && journalStart_.size() < 8)
            journalStart_.append(bytes.substr(0, 8 - journalStart_.size()));
        if (!file_)
            return;
        // A file of exactly kMaxTableInMemory bytes is still held. One byte more erases the entry,
        // which closes the memfd and gives its memory back; with file_ null the later pieces are
        // ignored, so the path is listed once.
        if (size_ > kMaxTableInMemory) {
            held_.erase(current_);
            file_ = nullptr;
            tooLarge_.push_back(current_);
            return;
        }
        file_->append(bytes, current_);
    }

    const MemoryFile* held(const std::string& path) const
    {
        // Null means either that the archive has no such member or that it was dropped as too
        // large.
        const auto it = held_.find(path);
        return it == held_.end() ? nullptr : it->second.get();
    }
    const std::vector<std::string>& tooLarge() const { return tooLarge_; }
    bool journalIdle() const { return journalStart_.find_first_not_of('\0') == std::string::npos; }

private:
    std::map<std::string, std::unique_ptr<MemoryFile>> held_;
    std::vector<std::string> tooLarge_;
    std::string current_;
    std::uint64_t size_ = 0;
    MemoryFile* file_ = nullptr;
    bool journal_ = false;
    std::string journalStart_;
};

// The memo file's member for a table, named as the store names it.
std::string memoMember(const std::string& table)
{
    // Only the extension changes, so sub/items.dbf gives sub/items.dbt, the key under which the
    // sink holds it.
    std::filesystem::path memo = table;
    memo.replace_extension(".dbt");
    return memo.generic_string();
}

}  // namespace

ArchiveCheck checkArchive(int fd, const std::string& name)
{
    ArchiveCheck check;
    MemorySink sink;
    check.reading = readArchive(fd, name, sink);
    check.problems = check.reading.problems;
    // After a failed reading the held files may be cut short or differ from the manifest, so
    // checking them would only add misleading problems.
    if (!check.problems.empty())
        return check;
    for (const ArchiveMember& m : check.reading.members)
        check.files += m.folder ? 0 : 1;
    for (const std::string& path : sink.tooLarge())
        check.problems.push_back(name + ": " + path + ": over " + std::to_string(kMaxTableInMemory >> 20) +
                                 " MiB, larger than a shop's table is; not checked");
    if (!sink.journalIdle())
        check.problems.push_back(name + ": " + store::kJournalFileName +
                                 ": the archive was taken while an operator action was unfinished (its journal is "
                                 "not idle), so its tables may hold part of that action; restore refuses it: use "
                                 "another backup");
    for (const ArchiveMember& member : check.reading.members) {
        if (member.folder || !isTable(member.path))
            continue;
        const MemoryFile* table = sink.held(member.path);
        if (!table)
            continue;  // too large, told above
        // A memo file dropped for its size is null here as well, and the table is then checked as
        // one whose memo file is missing.
        const MemoryFile* memo = sink.held(memoMember(member.path));
        // A missing memo file is looked for where none is, and so reported.
        const std::filesystem::path memoPath =
            memo ? memo->path() : std::filesystem::path(table->path().string() + "-no-memo-file");
        const store::CheckReport report = store::checkTable(table->path(), member.path, memoPath, 20);
        const bool damaged = check.reading.damaged.count(member.path) > 0;
        check.tables.push_back({member.path, report.records, damaged});
        if (report.problems.empty() && report.status == store::CheckReport::Status::Checked)
            continue;
        // A table the manifest marks as damaged was archived so on purpose. It goes to the notes,
        // which leaves sound() true.
        if (damaged) {
            check.notes.push_back(name + ": " + member.path + ": damaged, archived so with --force");
            continue;
        }
        for (const std::string& problem : report.problems)
            check.problems.push_back(name + ": " + member.path + ": " + storeLineInWords(problem));
        if (report.unlisted > 0)
            check.problems.push_back(name + ": " + member.path + ": and " + (report.stoppedEarly ? "more than " : "") +
                                     std::to_string(report.unlisted) + " more problems");
        // A check that did not complete and gave no reason still counts as a problem, so an
        // unchecked table cannot pass as sound.
        if (report.problems.empty())
            check.problems.push_back(name + ": " + member.path + ": cannot be checked");
    }
    return check;
}

}  // namespace qor::tools
