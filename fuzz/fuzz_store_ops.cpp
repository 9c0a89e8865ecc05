// libFuzzer target over the table store's write paths: the input is a
// sequence of operations (append, field write, memo write, mark, recall,
// pack, zap, commit, reopen, and a crash: the table dropped without its
// commit, as a killed process drops it) applied to a table with a memo
// file and to a simple model of it. After every operation the table must
// read as the model says; after a crash or reopen, as the model stood at the
// last commit. A mismatch, crash or sanitizer report is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "store/table.h"

namespace fs = std::filesystem;
using qor::store::FieldInfo;
using qor::store::FieldType;
using qor::store::MemoKind;
using qor::store::Table;

namespace {

struct Rec {
    bool deleted = false;
    std::string name;  // 10 bytes, blank-padded
    std::string note;  // the memo text
    bool operator==(const Rec&) const = default;
};

const fs::path& scratchFolder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qor-fuzz-ops-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
};

void check(Table& table, const std::vector<Rec>& model)
{
    if (table.recordCount() != static_cast<std::int64_t>(model.size()))
        std::abort();
    for (std::size_t i = 0; i < model.size(); ++i) {
        const std::string_view bytes = table.record(static_cast<std::int64_t>(i) + 1);
        Rec got;
        got.deleted = bytes.front() == '*';
        got.name = std::string(table.storedField(bytes, 0));
        got.note = table.value(bytes, 1).text();
        if (!(got == model[i]))
            std::abort();
    }
}

std::string recordBytes(Table& table, const Rec& r)
{
    std::string bytes = table.blankRecord();
    bytes[0] = r.deleted ? '*' : ' ';
    bytes.replace(1, 10, r.name);
    bytes.replace(11, 10, table.storeMemo(r.note));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path path = scratchFolder() / "t.dbf";
    fs::remove(path);
    fs::remove(scratchFolder() / "t.dbt");
    fs::remove(scratchFolder() / "t.dbf.new");
    fs::remove(scratchFolder() / "t.dbt.new");
    fs::remove(scratchFolder() / qor::store::kJournalFileName);
    Table::create(path, MemoKind::Dbt,
                  {FieldInfo{"NAME", FieldType::Character, 10, 0}, FieldInfo{"NOTE", FieldType::Memo, 10, 0}});
    std::unique_ptr<Table> table = Table::open(path, "t.dbf");
    std::vector<Rec> model;
    std::vector<Rec> committed;
    Input in{data, size};
    for (int step = 0; step < 200 && in.more(); ++step) {
        const std::uint8_t op = in.byte() % 10;
        const std::uint8_t arg = in.byte();
        const std::size_t n = model.size();
        switch (op) {
            case 0:  // append
                if (n < 60) {
                    Rec r{false, std::string(10, ' '), {}};
                    r.name[0] = static_cast<char>('A' + arg % 26);
                    table->appendRecord(recordBytes(*table, r));
                    model.push_back(r);
                }
                break;
            case 1:  // a field write
                if (n > 0) {
                    Rec& r = model[arg % n];
                    r.name[1 + arg % 9] = static_cast<char>('a' + in.byte() % 26);
                    table->writeRecord(static_cast<std::int64_t>(arg % n) + 1, recordBytes(*table, r));
                }
                break;
            case 2:  // a memo write
                if (n > 0) {
                    Rec& r = model[arg % n];
                    r.note =
                        std::string(static_cast<std::size_t>(in.byte()) * 7 % 900, static_cast<char>('a' + arg % 26));
                    table->writeRecord(static_cast<std::int64_t>(arg % n) + 1, recordBytes(*table, r));
                }
                break;
            case 3:  // mark
            case 4:  // recall
                if (n > 0) {
                    Rec& r = model[arg % n];
                    r.deleted = op == 3;
                    table->writeRecord(static_cast<std::int64_t>(arg % n) + 1, recordBytes(*table, r));
                }
                break;
            case 5:
                table->pack();
                std::erase_if(model, [](const Rec& r) { return r.deleted; });
                break;
            case 6:
                table->zap();
                model.clear();
                break;
            case 7:
                table->sync();
                committed = model;
                break;
            case 8:  // a crash: the held changes go with the process
                table.reset();
                table = Table::open(path, "t.dbf");
                model = committed;
                break;
            case 9:  // a reopen
                table->sync();
                committed = model;
                table.reset();
                table = Table::open(path, "t.dbf");
                break;
        }
        if (!table)
            std::abort();
        check(*table, model);
    }
    return 0;
}
