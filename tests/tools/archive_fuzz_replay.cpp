// The short run of the archive fuzz target for `make test`: its body (the
// rule that nothing appears outside a restore's target) over the seed
// archives in fuzz/corpus-archive and a fixed number of mutations of each
// (bytes flipped, cut, spliced), with a fixed seed so a failure repeats.
// The long run is `make fuzz`.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void run(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: archive_fuzz_replay CORPUS MUTATIONS\n");
        return 2;
    }
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const int mutations = std::stoi(argv[2]);
    std::mt19937 random(26);
    int runs = 0;
    for (const std::string& seed : seeds) {
        run(seed);
        ++runs;
        for (int i = 0; i < mutations && !seed.empty(); ++i) {
            std::string bytes = seed;
            std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
            switch (i % 3) {
                case 0:
                    for (int flips = 1 + i % 4; flips > 0; --flips)
                        bytes[at(random)] ^= static_cast<char>(1 << (random() % 8));
                    break;
                case 1:
                    bytes.resize(at(random));
                    break;
                case 2: {
                    const std::string& other = seeds[random() % seeds.size()];
                    bytes = bytes.substr(0, at(random)) + other.substr(other.size() / 2);
                    break;
                }
            }
            run(bytes);
            ++runs;
        }
    }
    std::printf("%d archives read, the rule held\n", runs);
    return 0;
}
