// Report benchmarks, each beside the baseline it is judged against, in the
// same run and on the same generated tables:
//   YearlyReport/1M              vs RawReadLedger/1M         (within 2x)
//   TodaysAppointmentsByName/1M  vs TodaysAppointmentsByRecord/1M (within 2x)
//   IndexOrderScanStoredBytes/1M vs IndexOrderScanDecoded/1M and RawReadBook/1M
// YearlyReport is the whole report up to its notice window: the scan of
// every ledger line, about a tenth of them (one year of ten) printed to the
// report file and to a print job, and the totals. The appointment listings
// run the same operation over the same book, once through the customer-name
// index and once in record order. IndexOrderScanStoredBytes reads every
// field of every record in key order through the non-allocating field read,
// IndexOrderScanDecoded the same through the decoding one (a Value each).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/startup.h"
#include "bench/table_generator.h"
#include "forms/program.h"
#include "reports/income_report.h"
#include "reports/listings.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kRecords = 1'000'000;

// A working folder made by qortool (empty tables, the Reports folder), then
// the generated ledger and appointment book; made once per run.
const fs::path& folder()
{
    return qor::bench::benchFolder("reports", kRecords, [](const fs::path& f) {
        const std::string init = std::string(QORTOOL) + " init " + f.string() + " >/dev/null";
        if (std::system(init.c_str()) != 0)
            std::abort();
        qor::bench::writeSavecart(f / "savecart.dbf", kRecords);
        qor::bench::writeAppointments(f / "appointments.dbf", kRecords);
    });
}

// The fixed moment the reports are run at: 25 September 2017, 14:05.
qor::Clock sep25()
{
    return qor::Clock(*qor::Clock::parse("2017-09-25 14:05:00"));
}

// The program as start-up leaves it (tables open, customer-name index on
// area 1, fixed two decimals, four-digit years) on 25 September 2017,
// without the main window.
std::unique_ptr<qor::forms::Program> startedProgram()
{
    auto p = std::make_unique<qor::forms::Program>(folder(), sep25(), qor::output::Environment::fixed({}));
    qor::app::STARTUP(*p);
    p->output.SET(2, qor::Value(true));
    p->output.SET(3, qor::Value(qor::Number::whole(2)));
    p->output.SETCENTURY(qor::Value(true));
    return p;
}

// The tables the income reports read (ledger, company profile) opened as
// start-up opens them, with its display settings, on 25 September 2017.
std::unique_ptr<qor::forms::Program> programForIncomeReports()
{
    auto p = std::make_unique<qor::forms::Program>(folder(), sep25(), qor::output::Environment::fixed({}));
    p->areas.DBSELECTAREA(7);
    p->areas.DBUSEAREA("savecart.dbf");
    p->areas.DBSELECTAREA(8);
    p->areas.DBUSEAREA("company.dbf");
    p->output.SET(2, qor::Value(true));
    p->output.SET(3, qor::Value(qor::Number::whole(2)));
    p->output.SETCENTURY(qor::Value(true));
    return p;
}

// Print jobs pile up a report per iteration; cleared outside the timing.
void clearPrintJobs(benchmark::State& state)
{
    state.PauseTiming();
    fs::remove_all(folder() / "printer");
    state.ResumeTiming();
}

void BM_RawReadLedger(benchmark::State& state)
{
    const fs::path file = folder() / "savecart.dbf";
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::bench::readAndTouch(file));
}

void BM_RawReadBook(benchmark::State& state)
{
    const fs::path file = folder() / "appointments.dbf";
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::bench::readAndTouch(file));
}

void BM_YearlyReport(benchmark::State& state)
{
    auto p = programForIncomeReports();
    for (auto _ : state) {
        qor::reports::writeIncomeReport(*p, qor::reports::IncomePeriod::Year);
        clearPrintJobs(state);
    }
    state.counters["report_bytes"] =
        static_cast<double>(fs::file_size(folder() / "drive_c/QOR_APPS/Reports/QORYearincome2017September25.txt"));
}

void BM_TodaysAppointmentsByName(benchmark::State& state)
{
    auto p = startedProgram();
    for (auto _ : state) {
        qor::reports::printTodaysAppointments(*p);
        clearPrintJobs(state);
    }
}

// The same operation over a book opened without its index.
void BM_TodaysAppointmentsByRecord(benchmark::State& state)
{
    qor::forms::Program p(folder(), sep25(), qor::output::Environment::fixed({}));
    p.areas.DBSELECTAREA(1);
    p.areas.DBUSEAREA("appointments.dbf");
    p.output.SETCENTURY(qor::Value(true));
    for (auto _ : state) {
        qor::reports::printTodaysAppointments(p);
        clearPrintJobs(state);
    }
}

// Walks the book in index order reading every field through `lastByte`.
template <typename LastByte>
void indexOrderScan(benchmark::State& state, LastByte lastByte)
{
    auto p = startedProgram();
    qor::store::WorkAreas& areas = p->areas;
    areas.DBSELECTAREA(1);
    qor::store::WorkArea& book = areas.current();
    const int fields = static_cast<int>(book.fields().size());
    for (auto _ : state) {
        std::size_t sum = 0;
        for (areas.DBGOTOP(); !areas.eof(); areas.DBSKIP())
            for (int f = 0; f < fields; ++f)
                sum += static_cast<unsigned char>(lastByte(book, f));
        benchmark::DoNotOptimize(sum);
    }
}

void BM_IndexOrderScanStoredBytes(benchmark::State& state)
{
    indexOrderScan(state, [](qor::store::WorkArea& book, int f) { return book.storedBytes(f).back(); });
}

// The same walk through the allocating field read, for comparison.
void BM_IndexOrderScanDecoded(benchmark::State& state)
{
    indexOrderScan(state, [](qor::store::WorkArea& book, int f) { return book.get(f).text().back(); });
}

}  // namespace

BENCHMARK(BM_RawReadLedger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodaysAppointmentsByRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodaysAppointmentsByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOrderScanStoredBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexOrderScanDecoded)->Unit(benchmark::kMillisecond);
