/*
 * Builds synthetic dBASE III tables byte by byte and provides the scratch folders and plain file
 * read that the benchmarks rely on. Both table functions follow one path: seed a random generator,
 * hand the column layout to a TableWriter, then set every field and emit once per record. The
 * writer puts out the header when constructed and the end mark when destroyed, so a file is
 * complete only after the writer has gone. Folders are remembered in a static map for the life of
 * the process. Adding or moving a random draw changes all the data after it.
 */
#include "bench/table_generator.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qor::bench {
namespace {

// One column of a table. The name may take at most 10 characters plus padding, since the type sits
// at byte 11 of the descriptor. Decimals go into the descriptor only; values arrive already
// formatted.
struct Field {
    const char* name;
    char type;
    int width;
    int decimals;
};

constexpr std::array kFirst = {"James", "Mary",  "Robert", "Patricia", "John",   "Jennifer", "Michael", "Linda",
                               "David", "Susan", "Karen",  "Nancy",    "Daniel", "Lisa",     "Paul",    "Sandra",
                               "Mark",  "Donna", "Steven", "Carol",    "Kevin",  "Ruth",     "Brian",   "Sharon"};
constexpr std::array kLast = {"Smith",  "Johnson",  "Williams", "Brown",  "Jones",  "Garcia", "Miller", "Davis",
                              "Wilson", "Anderson", "Thomas",   "Taylor", "Moore",  "Martin", "Lee",    "Thompson",
                              "White",  "Harris",   "Clark",    "Lewis",  "Walker", "Young",  "Allen",  "King"};
constexpr std::array kItems = {"Virus removal",   "Hard drive 1TB", "USB mouse",      "Keyboard",
                               "Tune-up service", "RAM 8GB",        "On-site hourly", "Data recovery",
                               "Monitor 24in",    "Network setup",  "Power supply",   "Printer cable"};

// Owns the open file and one record buffer that is reused for every record. The record count goes
// into the header at the start, so the caller must emit exactly that many.
class TableWriter {
public:
    TableWriter(const std::filesystem::path& file, std::vector<Field> fields, std::int64_t records)
        : out_(std::fopen(file.c_str(), "wb")), fields_(std::move(fields))
    {
        if (!out_)
            throw std::runtime_error("cannot create " + file.string());
        // Starts at 1 for the deletion flag that precedes the fields. The savecart layout gives 1
        // + 30 + 30 + 10 + 8 + 8 + 10 = 97.
        recordLength_ = 1;
        for (const auto& f : fields_)
            recordLength_ += f.width;
        const int headerLength = 32 + 32 * static_cast<int>(fields_.size()) + 1;
        unsigned char header[32] = {};
        header[0] = 0x03;
        // The year is stored as its distance from 1900.
        header[1] = 117;  // last update 2017-09-25
        header[2] = 9;
        header[3] = 25;
        const auto count = static_cast<std::uint32_t>(records);
        std::memcpy(header + 4, &count, 4);  // little-endian on every machine we build for
        // Lengths are stored low byte first. Savecart has six fields, so 32 + 192 + 1 = 225 is
        // written as 0xE1 and 0x00.
        header[8] = static_cast<unsigned char>(headerLength & 0xFF);
        header[9] = static_cast<unsigned char>(headerLength >> 8);
        header[10] = static_cast<unsigned char>(recordLength_ & 0xFF);
        header[11] = static_cast<unsigned char>(recordLength_ >> 8);
        std::fwrite(header, 1, 32, out_);
        for (const auto& f : fields_) {
            // Zeroing pads the name with NULs and clears the bytes not set below.
            unsigned char d[32] = {};
            std::memcpy(d, f.name, std::strlen(f.name));
            d[11] = static_cast<unsigned char>(f.type);
            d[16] = static_cast<unsigned char>(f.width);
            d[17] = static_cast<unsigned char>(f.decimals);
            std::fwrite(d, 1, 32, out_);
        }
        std::fputc(0x0D, out_);
        // Byte 0 stays blank from here on, which marks every record as not deleted, because set
        // never writes below offset 1.
        record_.assign(static_cast<std::size_t>(recordLength_), ' ');
    }
    ~TableWriter()
    {
        std::fputc(0x1A, out_);
        std::fclose(out_);
    }

    // Sets field i of the record being built; text is cut or blank-padded.
    void set(std::size_t field, std::string_view text, bool rightAligned = false)
    {
        // Skips the flag and the widths of earlier fields: QUANTITY, field 3 of savecart, begins
        // at 1 + 30 + 30 + 10 = 71.
        std::size_t offset = 1;
        for (std::size_t i = 0; i < field; ++i)
            offset += static_cast<std::size_t>(fields_[i].width);
        const auto width = static_cast<std::size_t>(fields_[field].width);
        text = text.substr(0, width);
        // Blanking first removes the tail of a longer value left by the previous record.
        std::memset(record_.data() + offset, ' ', width);
        // Right alignment shifts by the unused width: "49.95" in the 10-wide COST field at 61 is
        // written from 66.
        std::memcpy(record_.data() + offset + (rightAligned ? width - text.size() : 0), text.data(), text.size());
    }
    // The buffer is not cleared afterwards, so a field that is not set again repeats its last
    // value.
    void emit() { std::fwrite(record_.data(), 1, record_.size(), out_); }

private:
    std::FILE* out_;
    std::vector<Field> fields_;
    int recordLength_ = 0;
    std::string record_;
};

// Gives 0 to n - 1; n must not be zero.
unsigned pick(std::mt19937& rng, std::size_t n)
{
    return static_cast<unsigned>(rng() % n);
}

std::string customerName(std::mt19937& rng)
{
    const auto& first = kFirst[pick(rng, kFirst.size())];
    const auto& last = kLast[pick(rng, kLast.size())];
    // Gives names such as "Smith, Mary 42". The longest has 21 characters, so none is cut at the
    // field's 30.
    return std::string(last) + ", " + first + " " + std::to_string(pick(rng, 100));
}

}  // namespace

void writeAppointments(const std::filesystem::path& file, std::int64_t records, unsigned seed)
{
    std::mt19937 rng(seed);
    TableWriter w(file,
                  {{"CUSTOMER", 'C', 30, 0}, {"DATE", 'C', 10, 0}, {"TIME", 'C', 10, 0}, {"COMPLETED", 'C', 1, 0}},
                  records);
    char buf[32];
    for (std::int64_t i = 0; i < records; ++i) {
        w.set(0, customerName(rng));
        // Days stop at 28 so that every month and year yields a real date.
        std::snprintf(buf, sizeof buf, "%02u/%02u/%04u", 1 + pick(rng, 12), 1 + pick(rng, 28), 2015 + pick(rng, 10));
        w.set(1, buf);
        // Times fall on quarter hours from 08:00 to 17:45.
        std::snprintf(buf, sizeof buf, "%02u:%02u", 8 + pick(rng, 10), (pick(rng, 4)) * 15);
        w.set(2, buf);
        w.set(3, pick(rng, 2) ? "Y" : "N");
        w.emit();
    }
}

void writeSavecart(const std::filesystem::path& file, std::int64_t records, unsigned seed)
{
    std::mt19937 rng(seed);
    TableWriter w(file,
                  {{"TRANSNAME", 'C', 30, 0},
                   {"ITEM", 'C', 30, 0},
                   {"COST", 'N', 10, 2},
                   {"QUANTITY", 'N', 8, 2},
                   {"TRANSACTIO", 'D', 8, 0},
                   {"STOCAT", 'C', 10, 0}},
                  records);
    char buf[32];
    for (std::int64_t i = 0; i < records; ++i) {
        w.set(0, customerName(rng));
        const auto item = pick(rng, kItems.size());
        w.set(1, kItems[item]);
        // Drawn in cents, which gives prices from 0.00 to 499.99.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(pick(rng, 50000)) / 100.0);
        w.set(2, buf, true);
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(1 + pick(rng, 5)));
        w.set(3, buf, true);
        // Date fields hold eight digits in year, month, day order, without separators.
        std::snprintf(buf, sizeof buf, "%04u%02u%02u", 2015 + pick(rng, 10), 1 + pick(rng, 12), 1 + pick(rng, 28));
        w.set(4, buf);
        // Items at positions 0, 3, 6 and 9 count as service, so reordering kItems changes the
        // categories.
        w.set(5, item % 3 == 0 ? "service" : "product");
        w.emit();
    }
}

const std::filesystem::path& benchFolder(std::string_view purpose, std::int64_t records,
                                         const std::function<void(const std::filesystem::path&)>& fill)
{
    namespace fs = std::filesystem;
    static std::map<std::pair<std::string, std::int64_t>, fs::path> folders;
    // Declared after the map and therefore destroyed before it, so the folder list is still alive
    // when the destructor walks it.
    static struct Cleanup {
        ~Cleanup()
        {
            for (auto& [key, folder] : folders)
                fs::remove_all(folder);
        }
    } cleanup;
    const auto key = std::make_pair(std::string(purpose), records);
    if (auto it = folders.find(key); it != folders.end())
        return it->second;
    // The process id keeps runs going on at the same time out of each other's folders.
    const fs::path folder = fs::temp_directory_path() / ("qor-bench-" + std::string(purpose) + "-" +
                                                         std::to_string(getpid()) + "-" + std::to_string(records));
    // Clears anything an earlier process with the same id left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fill(folder);
    // Recorded only after fill has succeeded, so a throw leaves no entry for a half-made folder.
    // Map elements do not move, so returned references survive later insertions.
    return folders.emplace(key, folder).first->second;
}

std::uint64_t readAndTouch(const std::filesystem::path& file)
{
    std::vector<unsigned char> buf(1 << 16);
    // Returning the sum gives the caller a result to keep, so the byte loop cannot be optimised
    // away.
    std::uint64_t sum = 0;
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot read " + file.string());
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0)
        for (ssize_t i = 0; i < n; ++i)
            sum += buf[static_cast<std::size_t>(i)];
    ::close(fd);
    return sum;
}

}  // namespace qor::bench
