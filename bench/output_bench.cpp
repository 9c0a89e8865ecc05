// Writing a report through the alternate file: 1M four-item print lines
// (item name from a C30 field, quantity N8.2, price N10.2, their product
// with 4 decimals shown with fixed decimals 2), against writing the same
// bytes with one fwrite per line. The target is within 2x of fwrite.
// A write() per line is shown for scale: what handing every line to the
// operating system at once would cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/text_output.h"

namespace {

using qor::Clock;
using qor::Number;
using qor::Value;
using qor::output::Environment;
using qor::output::TextOutput;

constexpr int kLines = 1'000'000;
constexpr int kRows = 1024;

// The four items of a report line, made once: the benchmark measures
// writing print lines, not reading fields.
using Row = std::array<Value, 4>;

const std::vector<Row>& rows()
{
    static const std::vector<Row> made = [] {
        std::vector<Row> r;
        for (int i = 0; i < kRows; ++i) {
            std::string name = "Item " + std::to_string(i * 7919 % 100000);
            name.resize(30, ' ');
            const Number quantity = Number::fromField(1 + i % 12, 8, 2);
            const Number price = Number::fromField(0.99 + (i * 37 % 50000) / 100.0, 10, 2);
            r.push_back(Row{Value(name), Value(quantity), Value(price), Value(quantity * price)});
        }
        return r;
    }();
    return made;
}

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-bench-output-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The bytes of each row's print line, as the report writes them.
std::vector<std::string> lineBytes()
{
    TextOutput out(benchFolder(), Clock(), Environment::fixed({}));
    out.SET(2, Value("on"));
    std::vector<std::string> lines;
    for (const Row& r : rows()) {
        std::string line = "\r\n";
        line += out.itemText(r[0]) + " " + out.itemText(r[1]) + " " + out.itemText(r[2]) + " " + out.itemText(r[3]);
        lines.push_back(std::move(line));
    }
    return lines;
}

void ReportThroughAlternateFile(benchmark::State& state)
{
    const auto& data = rows();
    for (auto _ : state) {
        TextOutput out(benchFolder(), Clock(), Environment::fixed({}));
        out.SET(2, Value("on"));
        out.SET(19, Value("report"));
        out.SET(18, Value("on"));
        for (int i = 0; i < kLines; ++i) {
            out.QOUT(data[static_cast<std::size_t>(i % kRows)]);
        }
        out.SET(18, Value("off"));
        out.close();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void SameBytesOneFwritePerLine(benchmark::State& state)
{
    const auto lines = lineBytes();
    const auto path = benchFolder() / "fwrite.txt";
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (int i = 0; i < kLines; ++i) {
            const std::string& l = lines[static_cast<std::size_t>(i % kRows)];
            std::fwrite(l.data(), 1, l.size(), f);
        }
        std::fputc(0x1A, f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void SameBytesOneWriteCallPerLine(benchmark::State& state)
{
    const auto lines = lineBytes();
    const auto path = benchFolder() / "write.txt";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (int i = 0; i < kLines; ++i) {
            const std::string& l = lines[static_cast<std::size_t>(i % kRows)];
            benchmark::DoNotOptimize(::write(fd, l.data(), l.size()));
        }
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(ReportThroughAlternateFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SameBytesOneFwritePerLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SameBytesOneWriteCallPerLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
