// draw_pictures FOLDER: writes the program's pictures and icon into FOLDER
// (leaving files that exist alone) and lists the files it wrote.
#include <cstdio>
#include <exception>

#include "tools/pictures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures FOLDER\n");
        return 2;
    }
    try {
        for (const auto& file : qor::drawPictures(argv[1]))
            std::printf("%s\n", file.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
