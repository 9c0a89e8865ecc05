// Application-shell benchmarks, each beside the baseline it is judged
// against, in the same run and on the same generated tables:
//   StartupToIdle/1M     vs IndexBuild/1M + StartupToIdle/0   (within 1.5x)
//   IndexBuildAndReopen/1M: the store's whole share of start-up, for reading
//   the first figure (start-up must open the table again and attach the index)
//   OpenBrowseWindow/1M  vs OpenBrowseWindow/1k               (within 1.2x)
// StartupToIdle runs the whole start-up sequence (eight tables opened, the
// customer-name index built over the appointments table of N records, the
// main window shown) up to the moment the main window's loop is idle.
// OpenBrowseWindow defines, shows and paints a window holding a browse grid
// over an appointments table of N records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/startup.h"
#include "bench/table_generator.h"
#include "forms/browse_grid.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "store/work_areas.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A working folder per size: qortool's empty tables, then the generated
// appointments; made once per run.
const fs::path& folderFor(std::int64_t records)
{
    return qor::bench::benchFolder("app", records, [records](const fs::path& f) {
        const std::string init = std::string(QORTOOL) + " init " + f.string() + " >/dev/null";
        if (std::system(init.c_str()) != 0)
            std::abort();
        qor::bench::writeAppointments(f / "appointments.dbf", records);
    });
}

void BM_StartupToIdle(benchmark::State& state)
{
    const fs::path& folder = folderFor(state.range(0));
    for (auto _ : state) {
        qor::forms::Program program(folder, qor::Clock(), qor::output::Environment::fixed({}));
        const Clock::time_point start = Clock::now();
        Clock::time_point idle;
        QTimer::singleShot(0, [&] {
            idle = Clock::now();
            qor::app::SOFTEXIT(program);
        });
        program.gui.runProgram("MAIN", [&] { qor::app::MAIN(program); });
        if (program.gui.exitCode() != 0)
            state.SkipWithError("start-up failed");
        state.SetIterationTime(std::chrono::duration<double>(idle - start).count());
    }
}

// The customer-name index of the book on work area 1, as STARTUP builds it.
void buildIndex(qor::store::WorkAreas& areas)
{
    areas.DBSELECTAREA(1);
    areas.DBUSEAREA("appointments.dbf");
    areas.DBCREATEINDEX("customers", "customer", "CUSTOMER");
}

void BM_IndexBuild(benchmark::State& state)
{
    const fs::path& folder = folderFor(state.range(0));
    for (auto _ : state) {
        qor::store::WorkAreas areas(folder);
        const Clock::time_point start = Clock::now();
        buildIndex(areas);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// The store's part of start-up alone: the index build, then the re-open
// with the index attached, as STARTUP does it on work area 1.
void BM_IndexBuildAndReopen(benchmark::State& state)
{
    const fs::path& folder = folderFor(state.range(0));
    for (auto _ : state) {
        qor::store::WorkAreas areas(folder);
        const Clock::time_point start = Clock::now();
        buildIndex(areas);
        areas.DBUSEAREA("appointments");
        areas.DBSETINDEX("customers");
        areas.DBGOTOP();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void BM_OpenBrowseWindow(benchmark::State& state)
{
    const fs::path& folder = folderFor(state.range(0));
    qor::forms::Program program(folder, qor::Clock(), qor::output::Environment::fixed({}));
    program.areas.DBSELECTAREA(1);
    program.areas.DBUSEAREA("appointments.dbf");
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Clock::time_point shown;
        auto w = program.gui.defineWindow({"currentappts", "", 0, 0, 700, 500});
        w.browse("Browse_1", {20, 20, 640, 420},
                 {.headers = {"Customer", "Date", "Time", "Done"},
                  .widths = {250, 100, 100, 60},
                  .fields = {"customer", "date", "time", "completed"},
                  .workArea = "APPOINTMENTS"});
        w.end();
        program.gui.center("currentappts");
        QTimer::singleShot(0, [&] {
            auto& grid = *static_cast<qor::forms::BrowseGrid*>(program.gui.control("currentappts", "Browse_1").widget);
            grid.viewport()->repaint();  // every visible cell read from the table
            shown = Clock::now();
            program.gui.release("currentappts");
        });
        program.gui.activate("currentappts");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}

}  // namespace

BENCHMARK(BM_StartupToIdle)->Arg(0)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexBuild)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexBuildAndReopen)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenBrowseWindow)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
