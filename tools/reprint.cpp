/*
 * Sends a stored receipt file to the receipt printer once more. The working folder is settled
 * first, because the paths and settings built from it decide where the receipts folder lies and
 * what the printer is opened with. The receipt is then picked and read whole into memory before a
 * printer is opened, so an unreadable file starts no job. Helpers report failure by an empty
 * optional or a non-empty text, which reprint() turns into an exit code.
 */
#include "tools/reprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/error.h"
#include "output/environment.h"
#include "output/printer.h"
#include "output/program_paths.h"
#include "output/shop_settings.h"
#include "tools/commands.h"
#include "tools/os_words.h"

namespace qor::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReceiptsFolder = "c:\\QOR_APPS\\Receipts";
constexpr std::string_view kReceiptDevice = "lpt2";
constexpr char kEndOfFile = 0x1A;
// A receipt is a few kilobytes of text; a megabyte is no receipt.
constexpr std::uint64_t kMaxReceiptBytes = 1 << 20;

int usage(std::ostream& err)
{
    err << "usage: qortool reprint RECEIPT_FILE\n"
           "       qortool reprint --last FOLDER\n";
    return kExitUsage;
}

// The newest regular file in `folder`: latest modification, then last name.
std::optional<fs::path> newestReceipt(const fs::path& folder, std::ostream& err)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        err << folder.string() << ": cannot be read: " << causeInWords(ec.value()) << "\n";
        return std::nullopt;
    }
    std::optional<fs::path> newest;
    struct timespec newestTime {};
    for (const fs::directory_entry& entry : it) {
        struct stat st {};
        // stat follows links, so a link to a regular file counts; an entry that cannot be examined
        // is passed over rather than ending the search.
        if (::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const struct timespec t = st.st_mtim;
        // Seconds decide first, then nanoseconds, then the name: of two files at 50 s, 7 ns beats
        // 5 ns, and at equal times r2 beats r1. The order in which the folder lists its entries
        // thus has no influence.
        const bool later = !newest || t.tv_sec > newestTime.tv_sec ||
                           (t.tv_sec == newestTime.tv_sec &&
                            (t.tv_nsec > newestTime.tv_nsec ||
                             (t.tv_nsec == newestTime.tv_nsec && entry.path().filename() > newest->filename())));
        if (later) {
            newest = entry.path();
            newestTime = t;
        }
    }
    if (!newest)
        err << folder.string() << ": no receipt in this folder\n";
    return newest;
}

// Reads a receipt: a regular file of a receipt's size only, so a device
// (/dev/zero) or a FIFO is refused at once, never read without end or
// waited on. Returns why it cannot be read, or "".
std::string readReceipt(const fs::path& receipt, std::string& bytes)
{
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the type check below
    // gets its turn; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(receipt.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return "cannot be read: " + causeInWords(errno);
    // Closes the descriptor on each return below; declared after the failed-open check, so it
    // never holds -1.
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return "cannot be read: " + causeInWords(errno);
    if (!S_ISREG(st.st_mode))
        return "not a receipt file (a folder, a FIFO or a device)";
    if (static_cast<std::uint64_t>(st.st_size) > kMaxReceiptBytes)
        return "too large for a receipt (" + std::to_string(st.st_size) + " bytes)";
    // One byte over the limit: exactly 1,048,576 bytes still pass, while a file that grew after
    // fstat shows itself by filling the extra byte. The loop returns then, so read is never asked
    // for zero bytes, which would look like the end.
    bytes.resize(kMaxReceiptBytes + 1);
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return "cannot be read: " + causeInWords(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got > kMaxReceiptBytes)
            return "too large for a receipt (it grew while read)";
    }
    bytes.resize(got);
    return "";
}

}  // namespace

int reprint(int argc, const char* const* args, std::ostream& out, std::ostream& err)
{
    const bool last = argc == 2 && std::string_view(args[0]) == "--last";
    // args[0] is read only after argc shows it exists. A single word starting with "--" is taken
    // for a mistyped option, not a file name.
    if (!(argc == 1 && !std::string_view(args[0]).starts_with("--")) && !last)
        return usage(err);
    const fs::path workingFolder = last ? fs::path(args[1]) : fs::current_path();
    std::optional<output::ProgramPaths> found;
    try {
        found.emplace(fs::absolute(workingFolder), output::environmentWithSettings(workingFolder));
    } catch (const output::SettingsError& e) {
        err << e.what() << "\n";
        return kExitUnreadable;
    }
    const output::ProgramPaths& paths = *found;

    fs::path receipt;
    if (last) {
        if (!fs::is_directory(workingFolder)) {
            err << workingFolder.string() << ": not a folder\n";
            return kExitUnreadable;
        }
        const auto newest = newestReceipt(paths.resolve(kReceiptsFolder), err);
        if (!newest)
            return kExitUnreadable;
        receipt = *newest;
    } else {
        receipt = args[0];
    }

    std::string bytes;
    if (const std::string problem = readReceipt(receipt, bytes); !problem.empty()) {
        err << receipt.string() << ": " << problem << "\n";
        return kExitUnreadable;
    }
    // back() needs at least one byte, hence the empty check; only one closing 0x1A is dropped.
    if (!bytes.empty() && bytes.back() == kEndOfFile)
        bytes.pop_back();

    try {
        const Clock clock = Clock::fromEnvironment();
        const auto printer = output::openPrinter(kReceiptDevice, false, paths, clock);
        printer->beginJob();
        printer->write(bytes);
        printer->close();
    } catch (const RuntimeError& e) {
        err << e.report() << "\n";
        return kExitUnreadable;
    } catch (const std::invalid_argument& e) {
        err << e.what() << "\n";
        return kExitUnreadable;
    }
    // Reached only when close() has returned without throwing, so a failure reported that late
    // prints no "sent" line.
    out << "sent " << receipt.string() << " to " << kReceiptDevice << "\n";
    return kExitDone;
}

}  // namespace qor::tools
