#include "tools/reprint.h"

#include <sys/stat.h>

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

namespace qor::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReceiptsFolder = "c:\\QOR_APPS\\Receipts";
constexpr std::string_view kReceiptDevice = "lpt2";
constexpr char kEndOfFile = 0x1A;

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
        err << folder.string() << ": " << ec.message() << "\n";
        return std::nullopt;
    }
    std::optional<fs::path> newest;
    struct timespec newestTime {};
    for (const fs::directory_entry& entry : it) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const struct timespec t = st.st_mtim;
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

}  // namespace

int reprint(int argc, const char* const* args, std::ostream& out, std::ostream& err)
{
    const bool last = argc == 2 && std::string_view(args[0]) == "--last";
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

    std::ifstream in(receipt, std::ios::binary);
    if (!in || fs::is_directory(receipt)) {
        err << receipt.string() << ": cannot be read\n";
        return kExitUnreadable;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        err << receipt.string() << ": cannot be read\n";
        return kExitUnreadable;
    }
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
    out << "sent " << receipt.string() << " to " << kReceiptDevice << "\n";
    return kExitDone;
}

}  // namespace qor::tools
