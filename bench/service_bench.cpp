// Service-call benchmarks, each beside the baseline it is judged against, in
// the same run and on the same generated appointment books:
//   AppointmentGridOpen/1M    vs AppointmentGridOpen/1k     (within 1.2x)
//   AppointmentGridEndToEnd/1M: from the first row to the last and back
//   SearchAppointment/1M      vs IndexRebuild/1M            (within 2x)
// AppointmentGridOpen runs CURRAPPT up to the moment its grid has painted
// every visible cell. SearchAppointment presses "Search" in the change
// window (which rebuilds the customer-name index first, then seeks);
// IndexRebuild is the store's rebuild alone on the same table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/table_generator.h"
#include "forms/browse_grid.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "service/windows/appointment_book.h"
#include "service/windows/appointment_change.h"
#include "store/work_areas.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path& folderFor(std::int64_t records)
{
    return qor::bench::benchFolder("service", records, [records](const fs::path& f) {
        qor::bench::writeAppointments(f / "appointments.dbf", records);
    });
}

// A program with the book open in work area 1 and its index built, as
// start-up leaves it.
std::unique_ptr<qor::forms::Program> openBook(std::int64_t records)
{
    auto program =
        std::make_unique<qor::forms::Program>(folderFor(records), qor::Clock(), qor::output::Environment::fixed({}));
    qor::store::WorkAreas& a = program->areas;
    a.DBSELECTAREA(1);
    a.DBUSEAREA("appointments.dbf");
    a.DBCREATEINDEX("customers", "customer", "CUSTOMER");
    return program;
}

qor::forms::BrowseGrid& grid(qor::forms::Program& p)
{
    return *static_cast<qor::forms::BrowseGrid*>(p.gui.control("currentappts", "Browse_1").widget);
}

// A key on the grid, then every visible cell painted.
void press(qor::forms::BrowseGrid& g, Qt::Key key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &event);
    g.viewport()->repaint();
}

void BM_AppointmentGridOpen(benchmark::State& state)
{
    auto program = openBook(state.range(0));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Clock::time_point shown;
        QTimer::singleShot(0, [&] {
            grid(*program).viewport()->repaint();
            shown = Clock::now();
            program->gui.release("currentappts");
        });
        qor::service::CURRAPPT(*program);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
}

void BM_AppointmentGridEndToEnd(benchmark::State& state)
{
    auto program = openBook(state.range(0));
    for (auto _ : state) {
        Clock::duration spent{};
        QTimer::singleShot(0, [&] {
            auto& g = grid(*program);
            g.setFocus();
            const Clock::time_point start = Clock::now();
            press(g, Qt::Key_End);
            press(g, Qt::Key_PageUp);
            press(g, Qt::Key_Home);
            press(g, Qt::Key_PageDown);
            spent = Clock::now() - start;
            program->gui.release("currentappts");
        });
        qor::service::CURRAPPT(*program);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
}

void BM_SearchAppointment(benchmark::State& state)
{
    auto program = openBook(state.range(0));
    for (auto _ : state) {
        Clock::duration spent{};
        QTimer::singleShot(0, [&] {
            program->gui.setValueByName("appointmentchange", "custname", qor::Value("Susan W"));
            const Clock::time_point start = Clock::now();
            qor::service::SEARCHREC(*program);
            spent = Clock::now() - start;
            program->gui.release("appointmentchange");
        });
        qor::service::APPTCHNGE(*program);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
}

void BM_IndexRebuild(benchmark::State& state)
{
    auto program = openBook(state.range(0));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        program->areas.ORDLISTREBUILD();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

}  // namespace

BENCHMARK(BM_AppointmentGridOpen)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_AppointmentGridEndToEnd)
    ->Arg(1000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_SearchAppointment)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexRebuild)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
