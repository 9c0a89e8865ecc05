// qor_column_read TABLE FIELD: the baseline of start-up on a large
// appointment book: the CPU time (main thread) and wall time, in
// milliseconds, to read one character column of a dBASE III table into a
// key array: the file read with read() in 64 KiB pieces and the field's
// bytes of every record copied out into fresh memory, once, as a program
// that starts does it. Prints "cpu_ms wall_ms records". Exit 1 when the
// table cannot be read or has no such field.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::uint32_t le(const unsigned char* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qor_column_read TABLE FIELD\n");
        return 2;
    }
    double bestCpu = 1e18, bestWall = 1e18;
    std::size_t keysRead = 0;
    {
        const double cpu0 = threadCpuMs();
        const auto wall0 = std::chrono::steady_clock::now();
        const int fd = ::open(argv[1], O_RDONLY);
        unsigned char head[32];
        if (fd < 0 || ::read(fd, head, 32) != 32)
            return 1;
        const std::uint32_t count = le(head + 4, 4), headerLength = le(head + 8, 2), recordLength = le(head + 10, 2);
        std::vector<unsigned char> header(headerLength);
        std::memcpy(header.data(), head, 32);
        if (::read(fd, header.data() + 32, headerLength - 32) != static_cast<ssize_t>(headerLength - 32))
            return 1;
        std::size_t offset = 1, width = 0;
        for (std::size_t at = 32; at + 32 <= headerLength && header[at] != '\r'; at += 32) {
            if (std::strncmp(reinterpret_cast<const char*>(&header[at]), argv[2], 11) == 0) {
                width = header[at + 16];
                break;
            }
            offset += header[at + 16];
        }
        if (width == 0 || recordLength == 0)
            return 1;
        std::string keys(static_cast<std::size_t>(count) * width, ' ');
        std::vector<char> block((65536 / recordLength) * recordLength);
        std::size_t record = 0;
        while (record < count) {
            const ssize_t n = ::read(fd, block.data(), block.size());
            if (n <= 0)
                break;
            for (std::size_t at = 0; at + recordLength <= static_cast<std::size_t>(n) && record < count;
                 at += recordLength, ++record)
                std::memcpy(keys.data() + record * width, block.data() + at + offset, width);
        }
        ::close(fd);
        keysRead = record;
        bestCpu = std::min(bestCpu, threadCpuMs() - cpu0);
        bestWall = std::min(
            bestWall, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
    }
    std::printf("%.3f %.3f %zu\n", bestCpu, bestWall, keysRead);
    return 0;
}
