// Nothing lost on a crash: a child process appends, edits, marks and packs
// in a loop, one to three changes per "operator action", and confirms an
// action's changes through a pipe once the store's durability point
// (WorkAreas::commitAll, which the form layer calls before it tells the
// operator anything) has returned; the last edit is left pending in the
// record buffer until then, as a form leaves it. It is killed with SIGKILL
// at a random moment. Afterwards the table must check sound read-only, then
// open mended: no bytes after the counted records (an append killed before
// its count, which dbfread would read as one record more, is cut off) and
// no leftover "*.new" of a pack; and every confirmed change must be there.
// The changes of the action under way may be there in order up to any of
// them (an append also as a blank record: its field writes had not been
// written back).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <sstream>

#include "store/table_check.h"
#include "store_fixture.h"

namespace qor::store::testing {
namespace {

struct Rec {
    long id = 0;
    std::string name;
    long cents = 0;
    std::string note;
    bool deleted = false;
    friend bool operator==(const Rec&, const Rec&) = default;
};
using Model = std::vector<Rec>;

// One change, as the child announces it ("B ...") and confirms it ("C").
struct Change {
    char kind = 0;  // A append, E edit, D mark, P pack
    std::int64_t recno = 0;
    Rec rec;
};

std::string noteText(std::mt19937& rng)
{
    const int lines = static_cast<int>(rng() % 4);
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i > 0)
            text += "\r\n";
        text += "line " + std::to_string(rng() % 1000) + std::string(rng() % 300, 'x');
    }
    return text;
}

std::string encode(const Change& c)
{
    std::ostringstream out;
    out << "B " << c.kind << ' ' << c.recno << ' ' << c.rec.id << ' ' << c.rec.cents << ' ' << c.rec.name.size() << ' '
        << c.rec.name << ' ' << c.rec.note.size() << ' ' << c.rec.note << '\n';
    return out.str();
}

void send(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            ::_exit(3);
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void child(const std::filesystem::path& folder, unsigned seed, int fd)
{
    try {
        std::mt19937 rng(seed);
        WorkAreas w(folder);
        if (!w.DBUSEAREA("crash"))
            ::_exit(4);
        WorkArea& a = w.current();
        for (long op = 0; op < 100000; ++op) {
            Change c;
            const unsigned roll = rng() % 100;
            const std::int64_t count = a.lastrec();
            c.kind = count == 0 || roll < 40 ? 'A' : roll < 70 ? 'E' : roll < 92 ? 'D' : 'P';
            if (count > 40 && c.kind == 'A')
                c.kind = 'P';
            c.recno = c.kind == 'A' ? count + 1 : c.kind == 'P' ? 0 : 1 + static_cast<std::int64_t>(rng() % count);
            c.rec.id = static_cast<long>(seed % 100000) * 100000 + op;
            c.rec.name = "name" + std::to_string(rng() % 100000);
            c.rec.cents = static_cast<long>(rng() % 2000000) - 1000000;
            c.rec.note = noteText(rng);
            send(fd, encode(c));
            if (c.kind == 'P') {
                w.DBPACK();
            } else {
                if (c.kind == 'A')
                    a.append();
                else
                    a.goTo(c.recno);
                if (c.kind == 'D') {
                    a.markDeleted();
                } else {
                    a.put(0, Value(Number::whole(static_cast<double>(c.rec.id))));
                    a.put(1, c.rec.name);
                    a.put(2, Value(Number::decimal(static_cast<double>(c.rec.cents) / 100, 2)));
                    a.put(3, c.rec.note);
                }
            }
            // An operator action makes one to three changes, then commits
            // once; its changes are confirmed together.
            if (rng() % 3 == 0) {
                w.commitAll();
                send(fd, "C\n");
            }
        }
    } catch (...) {
        ::_exit(5);
    }
    ::_exit(0);
}

// The messages of one run: the confirmed changes and those of the action
// under way.
struct Messages {
    std::vector<Change> done;
    std::vector<Change> pending;
};

Messages parse(const std::string& text)
{
    Messages run;
    std::istringstream in(text);
    std::string tag;
    while (in >> tag) {
        if (tag == "C") {
            run.done.insert(run.done.end(), run.pending.begin(), run.pending.end());
            run.pending.clear();
            continue;
        }
        Change c;
        std::size_t nameSize = 0, noteSize = 0;
        in >> c.kind >> c.recno >> c.rec.id >> c.rec.cents >> nameSize;
        in.get();
        c.rec.name.resize(nameSize);
        in.read(c.rec.name.data(), static_cast<std::streamsize>(nameSize));
        in >> noteSize;
        in.get();
        c.rec.note.resize(noteSize);
        in.read(c.rec.note.data(), static_cast<std::streamsize>(noteSize));
        if (!in)
            break;  // a message cut by the kill: its change had not begun
        run.pending.push_back(c);
    }
    return run;
}

void apply(Model& m, const Change& c)
{
    switch (c.kind) {
        case 'A':
            m.push_back(c.rec);
            break;
        case 'E':
            m[static_cast<std::size_t>(c.recno - 1)] =
                Rec{c.rec.id, c.rec.name, c.rec.cents, c.rec.note, m[static_cast<std::size_t>(c.recno - 1)].deleted};
            break;
        case 'D':
            m[static_cast<std::size_t>(c.recno - 1)].deleted = true;
            break;
        case 'P':
            std::erase_if(m, [](const Rec& r) { return r.deleted; });
            break;
    }
}

// What a kill left and the next opening mended.
struct Figures {
    int uncountedCut = 0;      // appends killed before their count
    int leftoversRemoved = 0;  // packs killed before their rename
};

bool leftoverBeside(const std::filesystem::path& path)
{
    for (const char* extension : {".dbf.new", ".dbt.new", ".fpt.new"})
        if (std::filesystem::exists(path.parent_path() / (path.stem().string() + extension)))
            return true;
    return false;
}

Model readTable(const std::filesystem::path& path, std::string& problem, Figures& figures)
{
    Model m;
    const std::uint64_t sizeBefore = std::filesystem::file_size(path);
    const bool leftover = leftoverBeside(path);
    auto table = Table::open(path, "crash.dbf");
    if (!table) {
        problem = "in use";
        return m;
    }
    const std::uint64_t size = std::filesystem::file_size(path);
    const std::uint64_t end = table->header().headerLength + table->recordCount() * table->recordLength();
    // Before: every counted record was there, and at most one more record
    // (an append not yet counted) and the end mark followed. After the
    // opening: exactly the counted records and the end mark, so every
    // reader sees the same records; no leftover of a pack.
    if (sizeBefore < end || sizeBefore > end + table->recordLength() + 1)
        problem =
            "file size " + std::to_string(sizeBefore) + " disagrees with the header (" + std::to_string(end) + ")";
    if (size != end + 1 || readFile(path).back() != kEndOfFileMark)
        problem = "not mended at opening: " + std::to_string(size) + " bytes for " + std::to_string(end + 1);
    if (leftoverBeside(path))
        problem = "a leftover *.new is still there";
    figures.uncountedCut += sizeBefore > end + 1 ? 1 : 0;
    figures.leftoversRemoved += leftover ? 1 : 0;
    for (std::int64_t r = 1; r <= table->recordCount(); ++r) {
        const std::string bytes(table->record(r));
        Rec rec;
        rec.deleted = bytes.front() == '*';
        rec.id = static_cast<long>(table->value(bytes, 0).number().value());
        rec.name = std::string(trimmedBlanks(table->value(bytes, 1).text()));
        rec.cents = std::lround(table->value(bytes, 2).number().value() * 100);
        rec.note = table->value(bytes, 3).text();
        m.push_back(rec);
    }
    return m;
}

class Crash : public ::testing::TestWithParam<MemoKind> {};

TEST_P(Crash, KilledWriterLosesNothingReported)
{
    TempFolder folder;
    Table::create(folder / "crash.dbf", GetParam(), {N("ID", 12, 0), C("NAME", 20), N("AMT", 10, 2), M("NOTE")});
    Model model;
    std::mt19937 rng(GetParam() == MemoKind::Dbt ? 1234 : 5678);
    constexpr int kKills = 120;
    int confirmed = 0;
    Figures figures;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const unsigned seed = static_cast<unsigned>(rng());
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            child(folder.path(), seed, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(2000 + rng() % 100000);
        ::kill(pid, SIGKILL);
        std::string messages;
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            messages.append(buffer, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        const Messages run = parse(messages);
        for (const Change& c : run.done)
            apply(model, c);
        confirmed += static_cast<int>(run.done.size());

        const CheckReport report = checkTable(folder / "crash.dbf");
        ASSERT_EQ(report.status, CheckReport::Status::Checked);
        ASSERT_TRUE(report.problems.empty()) << report.problems.front();
        std::string problem;
        const Model found = readTable(folder / "crash.dbf", problem, figures);
        ASSERT_EQ(problem, "") << "after kill " << kill;

        // Acceptable: the changes of the action under way, in order, up to
        // any of them (a change is written back before the next begins),
        // the next one perhaps as a blank record (an append whose field
        // writes had not been written back).
        std::vector<Model> acceptable{model};
        Model partial = model;
        for (const Change& c : run.pending) {
            if (c.kind == 'A') {
                Model blank = partial;
                blank.push_back(Rec{});
                acceptable.push_back(blank);
            }
            apply(partial, c);
            acceptable.push_back(partial);
        }
        const auto match = std::find(acceptable.begin(), acceptable.end(), found);
        ASSERT_NE(match, acceptable.end()) << "after kill " << kill << ": the table holds " << found.size()
                                           << " records, the reported changes make " << model.size();
        model = *match;
    }
    EXPECT_GT(confirmed, kKills);  // the writer got real work done between kills
    std::cout << "[ figures  ] " << kKills << " kills, " << confirmed << " synced changes confirmed, all found; "
              << figures.uncountedCut << " uncounted appends cut off, " << figures.leftoversRemoved
              << " pack leftovers removed at the next opening\n";
}

INSTANTIATE_TEST_SUITE_P(BothMemoKinds, Crash, ::testing::Values(MemoKind::Dbt, MemoKind::Fpt));

}  // namespace
}  // namespace qor::store::testing
