// qor_shop_folder FOLDER: grows a working folder made by `qortool init
// --sample` into the folder of a shop that has run the program for ten
// years: 1,000,000 appointments, 100,000 customers, 200,000 products,
// 100,000 service records (with memo texts) and 1,000,000 ledger lines more
// (sales of one to eight lines, 2015 to 2024), appended straight as bytes
// after the sample's own records. The names are realistic "Last, First M."
// names, so most of them share their first eight bytes with many others.
//
// Deterministic (a fixed seed) and quick: a few seconds, writing through
// large buffers. Exit 0 done, 1 a file that cannot be read or written.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Draws random rows from the word lists below and appends them as fixed-width records to tables
// that already exist, patching only the counters in their headers. One function per table fills a
// record by field name through an Appender and emits it; service records also pass their long
// texts through a MemoAppender, which hands back the block number to store in the record. Both
// classes buffer in memory and finish their files in their destructors, so a table is complete
// only once its function has returned. One random engine runs through all the tables in a fixed
// order, so adding or removing a draw changes every row generated after it.
constexpr const char* kFirst[] = {
    "James",     "Mary",    "Robert",   "Patricia",  "John",      "Jennifer", "Michael",  "Linda",     "David",
    "Elizabeth", "William", "Barbara",  "Richard",   "Susan",     "Joseph",   "Jessica",  "Thomas",    "Sarah",
    "Charles",   "Karen",   "Daniel",   "Lisa",      "Matthew",   "Nancy",    "Anthony",  "Betty",     "Mark",
    "Sandra",    "Donald",  "Margaret", "Steven",    "Ashley",    "Paul",     "Kimberly", "Andrew",    "Emily",
    "Joshua",    "Donna",   "Kenneth",  "Michelle",  "Kevin",     "Carol",    "Brian",    "Amanda",    "George",
    "Melissa",   "Timothy", "Deborah",  "Ronald",    "Stephanie", "Jason",    "Rebecca",  "Edward",    "Sharon",
    "Jeffrey",   "Laura",   "Ryan",     "Cynthia",   "Jacob",     "Amy",      "Gary",     "Kathleen",  "Nicholas",
    "Angela",    "Eric",    "Shirley",  "Jonathan",  "Brenda",    "Stephen",  "Emma",     "Larry",     "Anna",
    "Justin",    "Pamela",  "Scott",    "Nicole",    "Brandon",   "Samantha", "Benjamin", "Katherine", "Samuel",
    "Christine", "Gregory", "Helen",    "Alexander", "Debra",     "Patrick",  "Rachel",   "Frank",     "Carolyn",
    "Raymond",   "Janet",   "Jack",     "Maria",     "Dennis",    "Olivia",   "Jerry",    "Heather",   "Tyler",
    "Diane"};
constexpr const char* kLast[] = {
    "Smith",    "Johnson",   "Williams", "Brown",     "Jones",    "Garcia",   "Miller",   "Davis",      "Rodriguez",
    "Martinez", "Hernandez", "Lopez",    "Gonzalez",  "Wilson",   "Anderson", "Thomas",   "Taylor",     "Moore",
    "Jackson",  "Martin",    "Lee",      "Perez",     "Thompson", "White",    "Harris",   "Sanchez",    "Clark",
    "Ramirez",  "Lewis",     "Robinson", "Walker",    "Young",    "Allen",    "King",     "Wright",     "Scott",
    "Torres",   "Nguyen",    "Hill",     "Flores",    "Green",    "Adams",    "Nelson",   "Baker",      "Hall",
    "Rivera",   "Campbell",  "Mitchell", "Carter",    "Roberts",  "Gomez",    "Phillips", "Evans",      "Turner",
    "Diaz",     "Parker",    "Cruz",     "Edwards",   "Collins",  "Reyes",    "Stewart",  "Morris",     "Morales",
    "Murphy",   "Cook",      "Rogers",   "Gutierrez", "Ortiz",    "Morgan",   "Cooper",   "Peterson",   "Bailey",
    "Reed",     "Kelly",     "Howard",   "Ramos",     "Kim",      "Cox",      "Ward",     "Richardson", "Watson",
    "Brooks",   "Chavez",    "Wood",     "James",     "Bennett",  "Gray",     "Mendoza",  "Ruiz",       "Hughes",
    "Price",    "Alvarez",   "Castillo", "Sanders",   "Patel",    "Myers",    "Long",     "Ross",       "Foster"};
constexpr const char* kCities[] = {"Vancouver", "Burnaby", "Richmond", "Surrey",  "Coquitlam",
                                   "Delta",     "Langley", "Victoria", "Kelowna", "Abbotsford"};
constexpr const char* kStreets[] = {"Main Street", "Oak Avenue",   "Kingsway",     "Hastings Street",
                                    "Cedar Road",  "Marine Drive", "Granville St", "Fraser Highway"};
constexpr const char* kProducts[] = {"Hard drive",     "SSD",          "USB mouse",     "Keyboard",      "RAM module",
                                     "Monitor",        "Power supply", "Printer cable", "Network card",  "Router",
                                     "Laptop battery", "Webcam",       "Headset",       "Graphics card", "Motherboard"};
constexpr const char* kServices[] = {"Virus removal", "Tune-up service",  "On-site hourly", "Data recovery",
                                     "Network setup", "Diagnostic check", "OS reinstall",   "Backup setup"};

// The array is taken by reference so that its length N is deduced and a list can grow without a
// count to update. The raw engine output is reduced with a remainder because the standard fixes
// the sequence of mt19937, while its distribution classes may give different results from one
// library to another.
template <class T, std::size_t N>
const char* pick(std::mt19937& rng, const T (&list)[N])
{
    // With the 100 last names, a draw of 1234 gives index 34.
    return list[rng() % N];
}

std::string personName(std::mt19937& rng)
{
    std::string name = std::string(pick(rng, kLast)) + ", " + pick(rng, kFirst);
    name += ' ';
    name += static_cast<char>('A' + rng() % 26);
    name += '.';
    return name;
}

// An existing dBASE III table opened for appending records by field name.
class Appender {
public:
    // Reads the layout from the table's own header, so offsets and widths follow the file and are
    // not repeated here. Nothing is written yet: if the constructor throws, the destructor does
    // not run and the file stays as it was.
    explicit Appender(const std::filesystem::path& file) : file_(file)
    {
        std::ifstream in(file, std::ios::binary);
        header_.assign(std::istreambuf_iterator<char>(in), {});
        // A file that could not be opened leaves the string empty and is caught here too. 33 bytes
        // are the 32-byte fixed part plus at least the byte that ends the field list.
        if (header_.size() < 33)
            throw std::runtime_error("cannot read " + file.string());
        count_ = le(4, 4);
        const std::size_t headerLength = le(8, 2);
        recordLength_ = le(10, 2);
        // Byte 0 of a dBASE record is the deletion flag, so the first field starts at 1. Fields of
        // width 30 and 10 get offsets 1 and 31.
        std::size_t offset = 1;
        // Field descriptors are 32 bytes each, starting at byte 32, and a carriage return in place
        // of a name ends the list.
        for (std::size_t at = 32; at + 32 <= headerLength && header_[at] != '\r'; at += 32) {
            // The name takes up to 11 bytes padded with zeros; strnlen stops at the first zero, or
            // at 11 when there is none.
            const std::string name(header_.data() + at, strnlen(header_.data() + at, 11));
            const auto width = static_cast<unsigned char>(header_[at + 16]);
            fields_.push_back({name, offset, width});
            offset += width;
        }
        // Computed from the header, not from the file size, so the first new record overwrites the
        // old end-of-file mark. A 321-byte header and 10 records of 90 bytes give 1221.
        endOfRecords_ = headerLength + count_ * recordLength_;
        header_.resize(headerLength);
        // Blanks everywhere also set the deletion flag to a blank, which marks the record as not
        // deleted.
        record_.assign(recordLength_, ' ');
    }
    // Writes what is still buffered, then the end mark and the new record count. Until this runs,
    // the header keeps the old count even though flush() may already have added records behind it.
    // Destructors are noexcept by default, so noexcept(false) is needed for a write error to reach
    // the handler in main instead of ending the program.
    ~Appender() noexcept(false)
    {
        flush();
        std::fstream out(file_, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(endOfRecords_));
        out.put('\x1A');
        char count[4];
        for (int i = 0; i < 4; ++i)
            count[i] = static_cast<char>((count_ >> (8 * i)) & 0xFF);
        // The record count sits at bytes 4 to 7, lowest byte first, the same place the constructor
        // reads it from.
        out.seekp(4);
        out.write(count, 4);
        out.close();
        // The stream is closed first so that its buffered bytes are in the file before the length
        // is set. The end mark is the last byte kept: with records ending at 1221 the file becomes
        // 1222 bytes long.
        std::filesystem::resize_file(file_, endOfRecords_ + 1);
        if (!out)
            throw std::runtime_error("cannot write " + file_.string());
    }

    // Puts a text into the current record, padded with blanks; a longer text keeps only its first
    // bytes up to the field's width. The text is copied at once, so a temporary string may be
    // passed. An unknown field name throws.
    void set(std::string_view field, std::string_view text, bool rightAligned = false)
    {
        for (const Field& f : fields_) {
            if (f.name != field)
                continue;
            text = text.substr(0, f.width);
            // The record is reused from row to row, so the old content has to be blanked first, or
            // a shorter text would leave the tail of the previous one.
            std::memset(record_.data() + f.offset, ' ', f.width);
            // Right-aligned, "12.50" in a field of width 8 starts 3 bytes in.
            std::memcpy(record_.data() + f.offset + (rightAligned ? f.width - text.size() : 0), text.data(),
                        text.size());
            return;
        }
        throw std::runtime_error("no field " + std::string(field) + " in " + file_.string());
    }
    // Formats with a fixed number of decimals and aligns right, as dBASE stores numbers: 2 with
    // two decimals becomes "2.00".
    void number(std::string_view field, double value, int decimals)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        set(field, text, true);
    }
    // Queues a copy of the current record. The record itself is not cleared, so a field not set
    // again carries its value into the next row; this is why callers set optional fields to an
    // empty text.
    void emit()
    {
        pending_ += record_;
        ++count_;
        // Writes out once 8 MiB have gathered, which bounds the memory used and keeps the number
        // of file writes small.
        if (pending_.size() >= (8u << 20))
            flush();
    }

private:
    struct Field {
        std::string name;
        std::size_t offset;
        std::size_t width;
    };
    // Reads a little-endian number from the header: the bytes 40 42 0F 00 (hex) give 1,000,000.
    // The cast through unsigned char keeps bytes of 80 hex and above from being sign-extended into
    // the higher bits.
    std::uint64_t le(std::size_t at, int bytes) const
    {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(header_[at + static_cast<std::size_t>(i)]))
                 << (8 * i);
        return v;
    }
    void flush()
    {
        if (pending_.empty())
            return;
        std::fstream out(file_, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(endOfRecords_));
        out.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        if (!out)
            throw std::runtime_error("cannot write " + file_.string());
        // Moves on only after the write was accepted, so the next batch continues right behind
        // this one.
        endOfRecords_ += pending_.size();
        pending_.clear();
    }

    std::filesystem::path file_;
    std::string header_;
    std::vector<Field> fields_;
    std::uint64_t count_ = 0;
    std::size_t recordLength_ = 0;
    // File offset where the next batch goes; it does not count records still waiting in pending_.
    std::uint64_t endOfRecords_ = 0;
    std::string record_;
    std::string pending_;
};

// A dBASE III memo file (.dbt) grown by texts of one block each.
class MemoAppender {
public:
    // The first four bytes of a memo file hold the number of the next free block, lowest byte
    // first. Zero is refused because block 0 is the header itself.
    explicit MemoAppender(const std::filesystem::path& file) : file_(file)
    {
        std::ifstream in(file, std::ios::binary);
        char head[4] = {};
        in.read(head, 4);
        for (int i = 0; i < 4; ++i)
            next_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[i])) << (8 * i);
        if (!in || next_ == 0)
            throw std::runtime_error("cannot read " + file.string());
    }
    // Writes all the texts in one piece at their first block, then the new next-free number into
    // the header. If the texts fail, the stream stays in its failed state and the header write
    // does nothing.
    ~MemoAppender() noexcept(false)
    {
        std::fstream out(file_, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(first_) * 512);
        out.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
        char head[4];
        for (int i = 0; i < 4; ++i)
            head[i] = static_cast<char>((next_ >> (8 * i)) & 0xFF);
        out.seekp(0);
        out.write(head, 4);
        if (!out)
            throw std::runtime_error("cannot write " + file_.string());
    }
    // Stores a text (under 510 bytes) and returns its block pointer text.
    std::string store(std::string_view text)
    {
        // The buffer is not emptied between calls, so this is true only for the first text and
        // first_ keeps the block where the whole run begins.
        if (pending_.empty())
            first_ = next_;
        std::string block(text);
        block += "\x1A\x1A";
        // Fills up to exactly one block, so that block number times 512 is the file offset. 510
        // bytes of text plus the two end marks are the most that fit.
        block.resize(512, '\0');
        pending_ += block;
        return std::to_string(next_++);
    }

private:
    std::filesystem::path file_;
    std::uint32_t next_ = 0;
    std::uint32_t first_ = 0;
    // Holds every text until destruction: 100,000 service records make 110,000 blocks, about 56
    // MB.
    std::string pending_;
};

std::string twoDigits(unsigned n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02u", n % 100);
    return text;
}

void appointments(const std::filesystem::path& folder, std::mt19937& rng, int count)
{
    Appender t(folder / "appointments.dbf");
    const char* times[] = {"9am", "10am", "11am", "1pm", "2pm", "3pm", "4pm", "10:30am", "2:30pm"};
    for (int i = 0; i < count; ++i) {
        t.set("CUSTOMER", personName(rng));
        // The date is stored as text, month/day/year. Days stop at 28 so that each one exists in
        // every month.
        t.set("DATE",
              twoDigits(1 + rng() % 12) + "/" + twoDigits(1 + rng() % 28) + "/" + std::to_string(2015 + rng() % 10));
        t.set("TIME", pick(rng, times));
        t.set("COMPLETED", rng() % 4 != 0 ? "Y" : " ");
        t.emit();
    }
}

void customers(const std::filesystem::path& folder, std::mt19937& rng, int count)
{
    Appender t(folder / "customers.dbf");
    for (int i = 0; i < count; ++i) {
        const std::string name = personName(rng);
        t.set("NAME", name);
        t.set("STREET", std::to_string(1 + rng() % 9999) + " " + pick(rng, kStreets));
        t.set("CITY", pick(rng, kCities));
        t.set("PROVINCE", "BC");
        t.set("POSTALCODE",
              "V" + std::to_string(rng() % 10) + "A " + std::to_string(rng() % 10) + "B" + std::to_string(rng() % 10));
        t.set("PHONE1", "604-555-" + std::to_string(1000 + rng() % 9000));
        t.set("PHONE2", rng() % 3 == 0 ? "778-555-" + std::to_string(1000 + rng() % 9000) : "");
        t.set("EMAIL", "customer" + std::to_string(i) + "@example.com");
        t.set("MEMO", rng() % 5 == 0 ? "Prefers evening calls" : "");
        t.emit();
    }
}

void products(const std::filesystem::path& folder, std::mt19937& rng, int count)
{
    Appender t(folder / "products.dbf");
    for (int i = 0; i < count; ++i) {
        // The running number makes each reference of a run distinct: 200,000 products get G100000
        // to G299999.
        t.set("PRODREF", "G" + std::to_string(100000 + i));
        t.set("ITEM", std::string(pick(rng, kProducts)) + " model " + std::to_string(rng() % 1000));
        // Drawn in whole cents, from 1.00 to 500.99.
        const double cost = static_cast<double>(100 + rng() % 50000) / 100.0;
        t.number("COST", cost, 2);
        t.number("PRICE", cost * 1.4, 2);
        t.set("CATEGORY", "product");
        t.number("INSTOCK", static_cast<double>(rng() % 200), 0);
        t.emit();
    }
}

void serviceRecords(const std::filesystem::path& folder, std::mt19937& rng, int count)
{
    Appender t(folder / "servicerec.dbf");
    // Declared after the table, so it is destroyed first: the memo texts are written before the
    // table's final count takes in the last records pointing at them.
    MemoAppender memo(folder / "servicerec.dbt");
    for (int i = 0; i < count; ++i) {
        t.set("NAME", personName(rng));
        t.set("PHONE1", "604-555-" + std::to_string(1000 + rng() % 9000));
        t.set("PHONE2", "");
        t.set("EMAIL", "client" + std::to_string(i) + "@example.com");
        // Every tenth call used parts; every call has its notes.
        t.set("PRODUSED", i % 10 == 0 ? memo.store(std::string(pick(rng, kProducts)) + " x1\r\nCable x2") : "", true);
        // Block numbers follow the order of the store() calls. If the first record takes block n
        // for its parts and n+1 for its notes, the second, without parts, has its notes in n+2.
        t.set("SERVNOTE",
              memo.store(std::string(pick(rng, kServices)) + " on site.\r\nCustomer satisfied, invoice " +
                         std::to_string(10000 + i) + "."),
              true);
        t.emit();
    }
}

// Sales of one to eight lines each until `count` lines are written.
void ledger(const std::filesystem::path& folder, std::mt19937& rng, int count)
{
    Appender t(folder / "savecart.dbf");
    // Only the inner loop advances the counter; its second condition cuts the last sale short so
    // that the total is exactly count.
    for (int written = 0; written < count;) {
        // Drawn once per sale, so all its lines share the customer and date. About one sale in
        // five has a blank name.
        const std::string customer = rng() % 5 == 0 ? std::string() : personName(rng);
        char date[16];
        // Eight digits, year, month and day, the form of a dBASE date field, unlike the slashed
        // text in the appointments.
        std::snprintf(date, sizeof date, "%04u%02u%02u", 2015 + static_cast<unsigned>(rng() % 10),
                      1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28));
        const int lines = 1 + static_cast<int>(rng() % 8);
        for (int l = 0; l < lines && written < count; ++l, ++written) {
            // One draw decides both the item list and the category, so the two agree on every
            // line.
            const bool service = rng() % 3 == 0;
            t.set("TRANSNAME", customer);
            t.set("ITEM", service ? pick(rng, kServices) : pick(rng, kProducts));
            t.number("COST", static_cast<double>(500 + rng() % 40000) / 100.0, 2);
            t.number("QUANTITY", static_cast<double>(1 + rng() % 3), 2);
            t.set("TRANSACTIO", date);
            t.set("STOCAT", service ? "service" : "product");
            t.emit();
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: qor_shop_folder FOLDER   (a folder made by qortool init --sample)\n";
        // A wrong argument count has its own exit code, apart from the 1 for a failed file.
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    try {
        // The fixed seed gives every run the same draws. A second run on the same folder appends
        // another full set behind the first.
        std::mt19937 rng(20150101);
        appointments(folder, rng, 1000000);
        customers(folder, rng, 100000);
        products(folder, rng, 200000);
        serviceRecords(folder, rng, 100000);
        ledger(folder, rng, 1000000);
    } catch (const std::exception& e) {
        std::cerr << "qor_shop_folder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
