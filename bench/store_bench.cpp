// Table-store benchmarks, each beside the baseline it is judged against, in
// the same run and on the same generated tables:
//   OpenAndIndex       vs ReadKeysAndSort     (target: within 1.5x)
//   ScanInIndexOrder   vs ReadAndTouchBytes   (within 2x)
//   YearlyReportScan   vs ReadAndTouchBytes   (within 2x)
//   Seek at 1M         vs Seek at 10k         (within 2x)
//   Pack1PercentMarked vs CopyFile            (within 3x)
//   Append100k         (absolute figure)
// PeakMemory_* run the scan in a child process and report its peak resident
// size, which must not grow with the table (yearly scan) or only by the
// index's keys (index build and index-order scan).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/table_generator.h"
#include "core/value.h"
#include "store/work_areas.h"

namespace fs = std::filesystem;
using qor::store::WorkAreas;

namespace {

// The generated tables of one size, made once per run.
const fs::path& folderFor(std::int64_t records)
{
    // Each size is filled once and then shared by the benchmarks that follow, so code that changes
    // a table must work on a copy of it.
    return qor::bench::benchFolder("store", records, [records](const fs::path& dir) {
        qor::bench::writeAppointments(dir / "appointments.dbf", records);
        qor::bench::writeSavecart(dir / "savecart.dbf", records);
    });
}

std::vector<char> readWholeFile(const fs::path& file)
{
    // The buffer takes the file's size up front, and the loop carries on after short reads until
    // it is full. If a read ends early, the remaining bytes stay zero.
    std::vector<char> bytes(fs::file_size(file));
    const int fd = ::open(file.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

void BM_ReadAndTouchBytes(benchmark::State& state, const char* table)
{
    // Asking for the folder before the loop keeps table generation out of the measured time.
    const fs::path file = folderFor(state.range(0)) / table;
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::bench::readAndTouch(file));
}

void BM_ReadKeysAndSort(benchmark::State& state)
{
    const fs::path file = folderFor(state.range(0)) / "appointments.dbf";
    for (auto _ : state) {
        const auto bytes = readWholeFile(file);
        // These must match what writeAppointments lays down: a 32-byte header, four 32-byte field
        // descriptors and a terminator make 161, and a flag byte plus widths 30, 10, 10 and 1
        // makes 52.
        const std::size_t header = 32 + 4 * 32 + 1, recordLength = 52;
        // The division drops the end-of-file byte: with 10000 records the file has 520162 bytes,
        // and 520001 / 52 gives 10000.
        const std::size_t count = (bytes.size() - header) / recordLength;
        std::vector<std::pair<std::string, std::uint32_t>> keys;
        keys.reserve(count);
        // The + 1 steps over the record's flag byte to the 30-byte CUSTOMER field. Record numbers
        // start at 1, hence r + 1.
        for (std::size_t r = 0; r < count; ++r)
            keys.emplace_back(std::string(bytes.data() + header + r * recordLength + 1, 30),
                              static_cast<std::uint32_t>(r + 1));
        // Pairs compare by key and then by record number, so equal customers stay in file order.
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_OpenAndIndex(benchmark::State& state)
{
    const fs::path dir = folderFor(state.range(0));
    for (auto _ : state) {
        // A new store in each iteration makes every pass pay for opening the table and building
        // the index from nothing.
        WorkAreas store(dir);
        store.DBSELECTAREA(1);
        store.DBUSEAREA("appointments.dbf");
        store.DBCREATEINDEX("customers", "customer", "CUSTOMER");
        benchmark::DoNotOptimize(store.RECNO());
    }
}

void BM_ScanInIndexOrder(benchmark::State& state)
{
    const fs::path dir = folderFor(state.range(0));
    WorkAreas store(dir);
    store.DBSELECTAREA(1);
    store.DBUSEAREA("appointments.dbf");
    // Built before the loop, so the scan is timed without the cost of the index.
    store.DBCREATEINDEX("customers", "customer", "CUSTOMER");
    auto& area = store.current();
    const int fieldCount = static_cast<int>(area.fields().size());
    for (auto _ : state) {
        std::size_t bytes = 0;
        // Taking the text of every field keeps the work comparable with the baseline, which
        // touches every byte.
        for (store.DBGOTOP(); !store.eof(); store.DBSKIP(1))
            for (int f = 0; f < fieldCount; ++f)
                bytes += area.get(f).text().size();
        benchmark::DoNotOptimize(bytes);
    }
}

// Works on whichever area is selected, which must hold the three named fields, and leaves it at
// end of file. Callers that need their position must restore it.
double yearlyTotal(WorkAreas& store, int year)
{
    auto& area = store.current();
    // Looked up once here so the loop reaches fields by number and does no name search per record.
    const int cost = area.fieldIndex("COST"), quantity = area.fieldIndex("QUANTITY"),
              date = area.fieldIndex("TRANSACTIO");
    double total = 0;
    // The year is tested first, so cost and quantity are read only for matching records. A line of
    // 49.95 with quantity 2 adds 99.90.
    for (store.DBGOTOP(); !store.eof(); store.DBSKIP(1))
        if (area.get(date).date().year() == year)
            total += (area.get(cost).number() * area.get(quantity).number()).value();
    return total;
}

void BM_YearlyReportScan(benchmark::State& state)
{
    WorkAreas store(folderFor(state.range(0)));
    store.DBSELECTAREA(7);
    store.DBUSEAREA("savecart.dbf");
    for (auto _ : state)
        benchmark::DoNotOptimize(yearlyTotal(store, 2017));
}

void BM_Seek(benchmark::State& state)
{
    WorkAreas store(folderFor(state.range(0)));
    store.DBSELECTAREA(1);
    store.DBUSEAREA("appointments.dbf");
    store.DBCREATEINDEX("customers", "customer", "CUSTOMER");
    // A mix of full generated names, beginnings of names and "Zed", which no generated surname
    // starts with, so unsuccessful lookups are timed too.
    const char* keys[] = {"Smith, Mary", "King, Ruth 4", "Allen", "Zed", "Brown, John 17"};
    std::size_t i = 0;
    // The counter runs on across iterations, so the five keys take turns evenly at both table
    // sizes.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.DBSEEK(keys[i++ % 5]));
}

void BM_Append100k(benchmark::State& state)
{
    // The source table is always the 10000-record one, whatever the benchmark appends.
    const fs::path dir = folderFor(10000);
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh copy per iteration makes each run start from 10000 records instead of the 110000
        // the previous one left.
        fs::copy_file(dir / "savecart.dbf", dir / "appendto.dbf", fs::copy_options::overwrite_existing);
        WorkAreas store(dir);
        store.DBSELECTAREA(1);
        store.DBUSEAREA("appendto.dbf");
        state.ResumeTiming();
        auto& area = store.current();
        for (int i = 0; i < 100000; ++i) {
            // The append comes first because the puts that follow fill the record it adds. Field
            // numbers 0 to 5 follow the column order in writeSavecart.
            store.DBAPPEND();
            area.put(0, qor::Value("Smith, Mary"));
            area.put(1, qor::Value("Virus removal"));
            area.put(2, qor::Value(qor::Number::decimal(49.95, 2)));
            area.put(3, qor::Value(qor::Number::whole(1)));
            area.put(4, qor::Value(qor::Date::fromParts(2017, 9, 25)));
            area.put(5, qor::Value("service"));
        }
        // Closing falls inside the timed part, so work put off until then still counts.
        store.DBCLOSEAREA();
    }
    fs::remove(dir / "appendto.dbf");
}

void BM_CopyFile(benchmark::State& state)
{
    const fs::path dir = folderFor(state.range(0));
    // Without overwrite_existing the second iteration would throw, as the copy is already there.
    for (auto _ : state)
        fs::copy_file(dir / "savecart.dbf", dir / "copy.dbf", fs::copy_options::overwrite_existing);
    fs::remove(dir / "copy.dbf");
}

void BM_Pack1PercentMarked(benchmark::State& state)
{
    const fs::path dir = folderFor(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(dir / "savecart.dbf", dir / "packme.dbf", fs::copy_options::overwrite_existing);
        WorkAreas store(dir);
        store.DBSELECTAREA(1);
        store.DBUSEAREA("packme.dbf");
        // Marks records 50, 150, 250 and so on. With 10000 records that is 100 of them, the last
        // being 9950.
        for (std::int64_t r = 50; r <= store.LASTREC(); r += 100) {
            store.DBGOTO(r);
            store.DBDELETE();
        }
        // Every pack then starts from the same unmarked record, and the marking stays untimed.
        store.DBGOTO(1);
        state.ResumeTiming();
        store.DBPACK();
    }
    fs::remove(dir / "packme.dbf");
}

// Runs `work` in a child and reports the child's peak resident set in KiB.
template <typename Work>
void peakMemory(benchmark::State& state, Work work)
{
    // The parent makes the tables before forking, so generating them is not part of the child's
    // work and later children find them ready.
    const fs::path dir = folderFor(state.range(0));
    long peak = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            work(dir);
            // _exit skips static destructors. A normal exit would run the cleanup in benchFolder
            // and delete tables the parent still uses.
            _exit(0);
        }
        int status = 0;
        rusage usage{};
        // wait4 returns the usage of this one child, whereas RUSAGE_CHILDREN would give the
        // largest of all children waited for so far.
        wait4(child, &status, 0, &usage);
        peak = usage.ru_maxrss;
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
}

void BM_PeakMemory_YearlyScan(benchmark::State& state)
{
    peakMemory(state, [](const fs::path& dir) {
        WorkAreas store(dir);
        store.DBSELECTAREA(7);
        store.DBUSEAREA("savecart.dbf");
        benchmark::DoNotOptimize(yearlyTotal(store, 2017));
    });
}

void BM_PeakMemory_IndexAndScan(benchmark::State& state)
{
    peakMemory(state, [](const fs::path& dir) {
        WorkAreas store(dir);
        store.DBSELECTAREA(1);
        store.DBUSEAREA("appointments.dbf");
        store.DBCREATEINDEX("customers", "customer", "CUSTOMER");
        std::size_t n = 0;
        // Only the first field is read and just its length is kept, so the scan itself gathers no
        // data as the table grows.
        for (store.DBGOTOP(); !store.eof(); store.DBSKIP(1))
            n += store.current().get(0).text().size();
        benchmark::DoNotOptimize(n);
    });
}

constexpr std::int64_t kSizes[] = {10000, 100000, 1000000};

// Passed to Apply to give a benchmark and its baseline the same three sizes and unit, so their
// rows can be compared directly.
void sizes(benchmark::internal::Benchmark* b)
{
    for (auto n : kSizes)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_OpenAndIndex)->Apply(sizes);
BENCHMARK(BM_ReadKeysAndSort)->Apply(sizes);
BENCHMARK(BM_ScanInIndexOrder)->Apply(sizes);
// The captured string becomes the table argument, and the word before it tells the two baselines
// apart in the report.
BENCHMARK_CAPTURE(BM_ReadAndTouchBytes, appointments, "appointments.dbf")->Apply(sizes);
BENCHMARK(BM_YearlyReportScan)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ReadAndTouchBytes, savecart, "savecart.dbf")->Apply(sizes);
BENCHMARK(BM_Seek)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
// The count is fixed because every iteration copies a table and appends 100000 records.
BENCHMARK(BM_Append100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pack1PercentMarked)->Apply(sizes);
BENCHMARK(BM_CopyFile)->Apply(sizes);
// One iteration means one child, so the reported peak belongs to a single run.
BENCHMARK(BM_PeakMemory_YearlyScan)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory_IndexAndScan)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
