// Sales benchmarks, each beside the baseline it is judged against, in the
// same run and on the same working folder:
//   Checkout/1000 vs LedgerAppendOnly/1000   (target: within 3x)
//   CheckoutCommitted/1000 vs LedgerAppendCommitted/1000, the same up to
//   the action boundary, commit included (target: within 3x)
//   CartSumUp/1000: the cart totals over the same cart.
// Checkout is the whole "Pay Now": the receipt file and the printer job
// (a job file in printer/LPT2), the 1,000 ledger records, the appointment
// and the emptied cart. LedgerAppendOnly appends the same 1,000 sales-ledger
// records through the store alone. The cart is filled outside the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "bench/table_generator.h"
#include "forms/program.h"
#include "sales/cart_totals.h"
#include "sales/checkout.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path& folder()
{
    return qor::bench::benchFolder("sales", 0, [](const fs::path& f) {
        const std::string init = std::string(QORTOOL) + " init " + f.string() + " --sample >/dev/null";
        if (std::system(init.c_str()) != 0)
            std::abort();
    });
}

// The tables as start-up opens them, the output settings start-up makes.
void start(qor::forms::Program& p)
{
    qor::app::STARTUP(p);
    p.output.SET(2, qor::Value(true));
    p.output.SETCENTURY(qor::Value(true));
    p.vars.assign("STOCNAME", qor::Value("Smith, John"));
}

qor::Value price(std::int64_t i)
{
    return qor::Value(qor::Number::fromField(static_cast<double>(i % 500) + 0.99, 10, 2));
}

qor::Value quantity(std::int64_t i)
{
    return qor::Value(qor::Number::fromField(static_cast<double>(i % 7 + 1), 8, 2));
}

const char* category(std::int64_t i)
{
    return i % 3 == 0 ? "service" : "product";
}

void fillCart(qor::forms::Program& p, std::int64_t lines)
{
    qor::store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(6);
    a.DBZAP();
    for (std::int64_t i = 0; i < lines; ++i) {
        a.DBAPPEND();
        a.assignByAlias("CARTITEMS", "ITEM", qor::Value("Item " + std::to_string(i)));
        a.assignByAlias("CARTITEMS", "PRICE", price(i));
        a.assignByAlias("CARTITEMS", "QTY", quantity(i));
        a.assignByAlias("CARTITEMS", "CATSTORE", qor::Value(category(i)));
    }
}

// The ledger lines a checkout of `lines` cart lines appends, appended with
// the store alone, as a program's code would write them.
void appendLedgerLines(qor::forms::Program& p, std::int64_t lines, const qor::Value& customer, const qor::Value& today)
{
    qor::store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(7);
    for (std::int64_t i = 0; i < lines; ++i) {
        a.DBAPPEND();
        a.assignByAlias("SAVECART", "TRANSNAME", customer);
        a.assignByAlias("SAVECART", "ITEM", qor::Value("Item " + std::to_string(i)));
        a.assignByAlias("SAVECART", "COST", price(i));
        a.assignByAlias("SAVECART", "QUANTITY", quantity(i));
        a.assignByAlias("SAVECART", "TRANSACTIO", today);
        a.assignByAlias("SAVECART", "STOCAT", qor::Value(category(i)));
    }
}

void BM_Checkout(benchmark::State& state)
{
    qor::forms::Program p(folder(), qor::Clock(), qor::output::Environment::fixed({}));
    start(p);
    for (auto _ : state) {
        fillCart(p, state.range(0));
        const Clock::time_point begin = Clock::now();
        qor::sales::PAYBILL(p);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    p.closeFiles();
}

void BM_LedgerAppendOnly(benchmark::State& state)
{
    qor::forms::Program p(folder(), qor::Clock(), qor::output::Environment::fixed({}));
    start(p);
    const qor::Value today(p.output.DATE());
    const qor::Value customer("Smith, John");
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        appendLedgerLines(p, state.range(0), customer, today);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    p.closeFiles();
}

// The same two up to the action boundary: the checkout's commit (its ledger
// lines, appointment and emptied cart as one unit through the journal)
// against the same ledger lines appended and committed alone.
void BM_CheckoutCommitted(benchmark::State& state)
{
    qor::forms::Program p(folder(), qor::Clock(), qor::output::Environment::fixed({}));
    start(p);
    for (auto _ : state) {
        fillCart(p, state.range(0));
        p.areas.commitAll();
        const Clock::time_point begin = Clock::now();
        qor::sales::PAYBILL(p);
        p.areas.commitAll();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    p.closeFiles();
}

void BM_LedgerAppendCommitted(benchmark::State& state)
{
    qor::forms::Program p(folder(), qor::Clock(), qor::output::Environment::fixed({}));
    start(p);
    const qor::Value today(p.output.DATE());
    const qor::Value customer("Smith, John");
    for (auto _ : state) {
        p.areas.commitAll();
        const Clock::time_point begin = Clock::now();
        appendLedgerLines(p, state.range(0), customer, today);
        p.areas.commitAll();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    p.closeFiles();
}

void BM_CartSumUp(benchmark::State& state)
{
    qor::forms::Program p(folder(), qor::Clock(), qor::output::Environment::fixed({}));
    start(p);
    fillCart(p, state.range(0));
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        benchmark::DoNotOptimize(qor::sales::CARTSUMUP(p));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    p.closeFiles();
}

}  // namespace

BENCHMARK(BM_Checkout)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LedgerAppendOnly)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CheckoutCommitted)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LedgerAppendCommitted)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CartSumUp)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
