// qortool and durability benchmarks, each beside the baseline it is judged
// against, in the same run and on the same generated ledger:
//   QortoolDump/1M     vs DbviewDump/1M (`dbview -b -t`)   (at most half its time)
//   CommitAfterEdit    one field changed and committed: the fsync an operator
//                      action costs (absolute figure)
//   CommitNothing      the durability point when nothing changed (a grid
//                      move, a window opened): must cost no sync at all
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/table_generator.h"
#include "core/value.h"
#include "store/work_areas.h"

namespace fs = std::filesystem;

namespace {

const fs::path& folderFor(std::int64_t records)
{
    return qor::bench::benchFolder(
        "tools", records, [records](const fs::path& dir) { qor::bench::writeSavecart(dir / "savecart.dbf", records); });
}

// Runs a shell command with its output thrown away, once per iteration.
void runCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        const int status = std::system((command + " >/dev/null").c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
    state.counters["records"] = static_cast<double>(state.range(0));
}

void BM_QortoolDump(benchmark::State& state)
{
    runCommand(state, std::string(QORTOOL) + " dump " + (folderFor(state.range(0)) / "savecart.dbf").string());
}

void BM_DbviewDump(benchmark::State& state)
{
    if (std::system("command -v dbview >/dev/null") != 0) {
        state.SkipWithError("dbview is not installed");
        return;
    }
    runCommand(state, "dbview -b -t " + (folderFor(state.range(0)) / "savecart.dbf").string());
}

// A scratch copy of the ledger, so the commits do not change the shared one.
fs::path scratchLedger(std::int64_t records)
{
    const fs::path copy = folderFor(records) / "commit";
    fs::create_directories(copy);
    fs::copy_file(folderFor(records) / "savecart.dbf", copy / "savecart.dbf", fs::copy_options::overwrite_existing);
    return copy;
}

void BM_CommitAfterEdit(benchmark::State& state)
{
    qor::store::WorkAreas w(scratchLedger(state.range(0)));
    if (!w.DBUSEAREA("savecart")) {
        state.SkipWithError("savecart in use");
        return;
    }
    std::int64_t recno = 1;
    for (auto _ : state) {
        w.DBGOTO(recno);
        w.assignOfCurrent("QUANTITY", qor::Value(qor::Number::decimal(static_cast<double>(recno % 7), 2)));
        w.commitAll();
        recno = recno * 7919 % state.range(0) + 1;
    }
}

void BM_CommitNothing(benchmark::State& state)
{
    qor::store::WorkAreas w(scratchLedger(state.range(0)));
    if (!w.DBUSEAREA("savecart")) {
        state.SkipWithError("savecart in use");
        return;
    }
    w.commitAll();
    for (auto _ : state)
        w.commitAll();
}

}  // namespace

BENCHMARK(BM_QortoolDump)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_DbviewDump)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_CommitAfterEdit)->Arg(1000000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CommitNothing)->Arg(1000000)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
