// A short, seeded run of a libFuzzer target without libFuzzer, for
// `make test`: random inputs of every mode the target knows (its first
// byte), then the target's own checks. `make fuzz` runs the real fuzzer.
//
//   short_run INPUTS SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUTS SEED\n", argv[0]);
        return 2;
    }
    const long inputs = std::strtol(argv[1], nullptr, 10);
    std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    std::vector<std::uint8_t> data;
    for (long i = 0; i < inputs; ++i) {
        data.resize(1 + rng() % 400);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(rng());
        data[0] = static_cast<std::uint8_t>((data[0] & ~3u) | static_cast<unsigned>(i % 4));
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("%ld inputs, every check held\n", inputs);
    return 0;
}
