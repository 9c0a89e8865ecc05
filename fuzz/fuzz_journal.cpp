// libFuzzer target over the journal reader and the start-up recovery.
//
// Any bytes must decode to a journal or to "torn" without a crash, hang or
// runaway allocation, and a journal that decodes must encode back to
// exactly the same bytes (nothing read that the checksum does not cover);
// the records of a journal file likewise. Inputs whose first byte is odd
// get a correct length and checksum first, so the entries' reader is
// reached as often as the checks in front of it.
//
// Inputs whose first byte has bit 1 set build records from the rest instead
// (names from a list of the folder's own files and hostile ones: absolute,
// "../", separators, names the program never writes, a link out of the
// folder; sizes mostly the files' real ones, so the checks are passed as
// often as not), and the recovery runs on a real folder: whatever it
// replays or refuses, no file outside the folder is ever changed, made or
// removed, and a refused journal changes nothing in the folder either.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "store/journal.h"
#include "store/journal_format.h"

namespace {

namespace fs = std::filesystem;
using qor::store::JournalContents;

void fixUp(std::string& bytes)
{
    if (bytes.size() < 52)
        return;
    bytes.replace(0, 8, qor::store::journal_format::kRecordMagic);
    const std::uint64_t length = bytes.size();
    for (int i = 0; i < 8; ++i)
        bytes[8 + static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    const std::uint64_t hash = qor::store::journal_format::fnv1a(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((hash >> (8 * i)) & 0xFF);
}

void decodeRoundTrip(const std::string& bytes)
{
    const auto contents = qor::store::decodeJournal(bytes);
    if (contents && qor::store::encodeJournal(*contents) != bytes)
        std::abort();
    // A journal file: its whole records, encoded again, are its first bytes.
    std::string again;
    for (const auto& record : qor::store::decodeJournalRecords(bytes))
        again += qor::store::encodeJournal(record);
    if (bytes.compare(0, again.size(), again) != 0)
        std::abort();
    (void)qor::store::journalBytesState(bytes);
}

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file and link under `root` (a link as its target), skipping `skip`.
std::map<std::string, std::string> snapshot(const fs::path& root, const fs::path& skip)
{
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string key = fs::relative(it->path(), root).string();
        if (it->is_symlink())
            files[key] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[key] = slurp(it->path());
        else
            files[key] = "folder";
    }
    return files;
}

// A folder with the program's files in it, and files outside it.
struct World {
    fs::path root;
    fs::path shop;
    std::map<std::string, std::string> tables;  // the shop's files as they start
    std::map<std::string, std::string> outside;
    std::vector<std::string> names;

    World()
    {
        const char* base = fs::is_directory("/dev/shm") ? "/dev/shm/fuzz_journal_XXXXXX" : "/tmp/fuzz_journal_XXXXXX";
        std::string templ = base;
        if (::mkdtemp(templ.data()) == nullptr)
            std::abort();
        root = templ;
        shop = root / "shop";
        fs::create_directories(shop / "sub");
        fs::create_directories(root / "other");
        put(root / "victim.dbf", std::string(300, 'v'));
        put(root / "other" / "victim.dbf", std::string(40, 'o'));
        put(root / "shop.dbf", std::string(64, 's'));
        tables = {{"a.dbf", std::string(100, 'a')}, {"b.dbf", std::string(60, 'b')},
                  {"b.dbt", std::string(512, 'm')}, {"a.dbf.new", std::string(80, 'n')},
                  {"error.log", "a note\n"},        {"sub/x.dbf", std::string(30, 'x')}};
        reset();
        outside = snapshot(root, shop);
        names = {"a.dbf",
                 "b.dbf",
                 "b.dbt",
                 "a.dbf.new",
                 "A.DBF",
                 "link.dbf",
                 "link.dbf.new",
                 "../victim.dbf",
                 "../other/victim.dbf",
                 (root / "victim.dbf").string(),
                 "../shop.dbf",
                 "sub/x.dbf",
                 "sub/../a.dbf",
                 "./a.dbf",
                 "..",
                 ".",
                 "",
                 "error.log",
                 "qor.journal",
                 "a.dbf/",
                 "victim.dbf"};
    }
    ~World() { fs::remove_all(root); }

    void reset()
    {
        for (const auto& entry : fs::directory_iterator(shop))
            if (entry.path().filename() != "sub")
                fs::remove(entry.path());
        for (const auto& [name, bytes] : tables)
            put(shop / name, bytes);
        fs::create_symlink(root / "victim.dbf", shop / "link.dbf");
    }
    std::uint64_t sizeOf(const std::string& name) const
    {
        std::error_code ec;
        const fs::path p = fs::path(name).is_absolute() ? fs::path(name) : shop / name;
        const auto size = fs::file_size(p, ec);
        return ec ? 0 : size;
    }
};

World& world()
{
    static World w;
    return w;
}

// Takes bytes off the front of the input; zeros once it runs out.
struct Input {
    std::string_view rest;
    unsigned byte()
    {
        if (rest.empty())
            return 0;
        const auto b = static_cast<unsigned char>(rest.front());
        rest.remove_prefix(1);
        return b;
    }
};

std::string buildJournal(World& w, Input& in)
{
    std::string journal;
    const unsigned count = 1 + in.byte() % 3;
    for (unsigned r = 0; r < count; ++r) {
        JournalContents record;
        record.folder = in.byte() % 4 == 0 ? in.byte() : qor::store::folderIdentity(w.shop);
        record.sequence = r;
        const unsigned files = in.byte() % 4;
        for (unsigned f = 0; f < files; ++f) {
            qor::store::JournalFileChanges changes;
            changes.name = w.names[in.byte() % w.names.size()];
            const std::uint64_t now = w.sizeOf(changes.name);
            changes.sizeBefore = in.byte() % 8 == 0 ? in.byte() : now;
            if (in.byte() % 4 == 0)
                changes.cutAt = in.byte() % (now + 1);
            changes.size = in.byte() % 3 == 0 ? in.byte() : now;
            const unsigned extents = in.byte() % 3;
            for (unsigned x = 0; x < extents; ++x)
                changes.extents.emplace_back(in.byte() % (now + 2), std::string(1 + in.byte() % 16, 'X'));
            record.files.push_back(std::move(changes));
        }
        if (in.byte() % 3 == 0) {
            const std::string from = w.names[in.byte() % w.names.size()];
            const std::string to = w.names[in.byte() % w.names.size()];
            record.renames.push_back({from, to});
        }
        journal += qor::store::encodeJournal(record);
    }
    if (in.byte() % 4 == 0 && !journal.empty())
        journal.resize(journal.size() - 1 - in.byte() % journal.size());  // torn
    return journal;
}

void recoverInFolder(std::string_view data)
{
    World& w = world();
    Input in{data};
    const std::string journal = buildJournal(w, in);
    w.reset();
    put(w.shop / qor::store::kJournalFileName, journal);
    const auto shopBefore = snapshot(w.shop, {});
    bool refused = false;
    try {
        qor::store::finishPendingJournal(w.shop);
    } catch (const qor::RuntimeError& e) {
        // The refusal; any other failure (a replay's write) is no promise
        // about the folder, only about the files outside it.
        refused = e.code() == 1012 && e.operand() == qor::store::kJournalFileName;
    }
    if (snapshot(w.root, w.shop) != w.outside)
        std::abort();  // a file outside the folder touched
    if (refused && snapshot(w.shop, {}) != shopBefore)
        std::abort();  // a refused journal changed the folder
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 2) {
        recoverInFolder(bytes);
        return 0;
    }
    if (data[0] & 1)
        fixUp(bytes);
    decodeRoundTrip(bytes);
    return 0;
}
