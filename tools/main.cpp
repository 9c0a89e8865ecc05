// qortool: make a working folder, dump and check a table, back a working
// folder up, verify or list a backup, restore one, reprint a receipt, show
// and set the shop's settings, print a test page. The manual page is
// qortool(1).
#include <charconv>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/commands.h"
#include "tools/reprint.h"
#include "tools/settings.h"

#ifndef QOR_VERSION
// Must be a string literal if the build defines it, because --version joins it to the neighbouring
// literals at compile time.
#define QOR_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: qortool dump TABLE\n"
    "       qortool check TABLE\n"
    "       qortool init FOLDER [--sample]\n"
    "       qortool backup FOLDER [ARCHIVE] [--force]\n"
    "       qortool backup FOLDER DIR [--keep N] [--force]\n"
    "       qortool verify ARCHIVE\n"
    "       qortool list ARCHIVE\n"
    "       qortool restore ARCHIVE FOLDER [--replace]\n"
    "       qortool reprint RECEIPT_FILE | --last FOLDER\n"
    "       qortool settings FOLDER [KEY VALUE]\n"
    "       qortool print-test FOLDER DEVICE\n"
    "       qortool nightly-backup FOLDER\n"
    "       qortool --help | --version\n";

// The text goes to standard error and the exit code is 2, while --help prints the same text to
// standard output and returns 0.
int usage()
{
    std::cerr << kUsage;
    return 2;
}

// The words after the command: its operands, and whether the one option it
// may take was given. Any other option is a usage error.
struct Words {
    // These are views into argv, not copies; argv lasts as long as the program, so they stay valid
    // after wordsAfter returns.
    std::vector<std::string_view> operands;
    bool option = false;
    bool bad = false;
};

// Reading starts at argv[2], after the program and the command. The option may stand before,
// between or after the operands, and giving it twice is the same as once. A lone "-" counts as an
// operand, since only words longer than one character are taken for options. Nothing is printed
// here: the caller looks at bad and the number of operands and falls through to usage().
Words wordsAfter(int argc, char** argv, std::string_view option)
{
    Words words;
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (!option.empty() && word == option)
            words.option = true;
        else if (word.size() > 1 && word.front() == '-')
            words.bad = true;
        else
            words.operands.push_back(word);
    }
    return words;
}

// backup FOLDER [ARCHIVE | DIR] [--force] [--keep N]
int backupCommand(int argc, char** argv)
{
    qor::tools::BackupRequest request;
    std::vector<std::string_view> operands;
    for (int i = 2; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--force") {
            request.force = true;
        } else if (word == "--keep" && i + 1 < argc && !request.keep) {
            // The ++i consumes the number, so the loop does not see it again as an operand. A
            // --keep that is the last word, or a second --keep, does not reach this branch; it
            // falls to the next one and ends in the usage text.
            const std::string_view n = argv[++i];
            int keep = 0;
            // from_chars stops at the first character that is no digit, so success alone is not
            // enough: "7x" gives 7 with end before the x and is refused by the end check. "0" and
            // "-1" parse fully but fail keep < 1, and a number too large for int comes back as an
            // error code.
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), keep);
            if (ec != std::errc() || end != n.data() + n.size() || keep < 1) {
                std::cerr << "qortool backup: --keep takes how many backups to keep, 1 or more (not \"" << n << "\")\n";
                return 2;
            }
            request.keep = keep;
        } else if (word.size() > 1 && word.front() == '-') {
            return usage();
        } else {
            operands.push_back(word);
        }
    }
    if (operands.empty() || operands.size() > 2)
        return usage();
    request.folder = operands[0];
    // The second operand may be an archive or a folder; it is passed on as typed, and which of the
    // two it is gets settled outside this function.
    if (operands.size() == 2)
        request.archive = operands[1];
    return qor::tools::backup(request, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::cout << kUsage << "See qortool(1).\n";
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "qortool " QOR_VERSION "\n";
        return 0;
    }
    // This command and the next three read their own words: they get argc and argv without the
    // program and command names. They are tested before the argc < 3 check, so each is also called
    // when no words follow it.
    if (argc >= 2 && std::string_view(argv[1]) == "reprint")
        return qor::tools::reprint(argc - 2, argv + 2, std::cout, std::cerr);
    if (argc >= 2 && std::string_view(argv[1]) == "settings")
        return qor::tools::settings(argc - 2, argv + 2, std::cout, std::cerr);
    if (argc >= 2 && std::string_view(argv[1]) == "print-test")
        return qor::tools::printTest(argc - 2, argv + 2, std::cout, std::cerr);
    if (argc >= 2 && std::string_view(argv[1]) == "nightly-backup")
        return qor::tools::nightlyBackup(argc - 2, argv + 2, std::cerr);
    if (argc < 3)
        return usage();
    // From here on argv[2] exists. A command whose words do not fit its pattern matches no return
    // below and ends at the final usage().
    const std::string_view command = argv[1];
    if (command == "dump") {
        const Words w = wordsAfter(argc, argv, "--raw");
        if (!w.bad && w.operands.size() == 1)
            return qor::tools::dump(w.operands[0], w.option, std::cout, std::cerr);
    }
    if (command == "check" && argc == 3)
        return qor::tools::check(argv[2], std::cout, std::cerr);
    // With four words the last one must be --sample, so argc == 4 alone can serve as the sample
    // flag in the call.
    if (command == "init" && (argc == 3 || (argc == 4 && std::string_view(argv[3]) == "--sample")))
        return qor::tools::init(argv[2], argc == 4, std::cout, std::cerr);
    if (command == "backup")
        return backupCommand(argc, argv);
    if (command == "verify" && argc == 3)
        return qor::tools::verify(argv[2], std::cout, std::cerr);
    if (command == "list" && argc == 3)
        return qor::tools::list(argv[2], std::cout, std::cerr);
    if (command == "restore") {
        const Words w = wordsAfter(argc, argv, "--replace");
        if (!w.bad && w.operands.size() == 2)
            return qor::tools::restore(w.operands[0], w.operands[1], w.option, std::cout, std::cerr);
    }
    return usage();
}
