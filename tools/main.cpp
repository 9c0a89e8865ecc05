// qortool: make a working folder, dump a table as CSV, check a table,
// reprint a receipt.
#include <iostream>
#include <string_view>

#include "tools/commands.h"
#include "tools/reprint.h"

namespace {

int usage()
{
    std::cerr << "usage: qortool dump TABLE\n"
                 "       qortool check TABLE\n"
                 "       qortool init FOLDER [--sample]\n"
                 "       qortool reprint RECEIPT_FILE | --last FOLDER\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string_view(argv[1]) == "reprint")
        return qor::tools::reprint(argc - 2, argv + 2, std::cout, std::cerr);
    if (argc < 3)
        return usage();
    const std::string_view command = argv[1];
    if (command == "dump" && argc == 3)
        return qor::tools::dump(argv[2], std::cout, std::cerr);
    if (command == "check" && argc == 3)
        return qor::tools::check(argv[2], std::cout, std::cerr);
    if (command == "init" && (argc == 3 || (argc == 4 && std::string_view(argv[3]) == "--sample")))
        return qor::tools::init(argv[2], argc == 4, std::cout, std::cerr);
    return usage();
}
