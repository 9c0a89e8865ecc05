// draw_pictures FOLDER: draws the program's pictures and icons as PNG files
// into FOLDER, at build time; a well-kept image tool (ImageMagick, see
// pictures.cmake) then encodes them in the formats their names say.
//
//   FOLDER/<picture>.png       each picture of the working folder, by the
//                              name it is installed under with ".png" in place
//                              of its extension (companylogo.png ...)
//   FOLDER/crsmall-<N>.png     the window icon at 16, 32 and 48 px
//   FOLDER/icons/<N>x<N>/qor.png   the desktop icon, 16 to 256 px
//
// Exit 0 done; 1 a file that cannot be written (named); 2 usage.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/drawings.h"

namespace {

namespace fs = std::filesystem;

bool save(const QImage& image, const fs::path& file)
{
    fs::create_directories(file.parent_path());
    if (image.save(QString::fromStdString(file.string()), "PNG"))
        return true;
    std::fprintf(stderr, "draw_pictures: %s cannot be written\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    const fs::path folder = argv[1];

    using namespace qor::drawings;
    const std::vector<std::pair<const char*, std::function<QImage()>>> pictures = {
        {"companylogo", companyLogo},
        {"larrow", [] { return arrow(false); }},
        {"rarrow", [] { return arrow(true); }},
        {"VISA", visaCard},
        {"MASTERCARD2", masterCard},
        {"interac", interacCard},
        {"cheque", cheque},
        {"QOR_small", productLogo},
        {"PHOTO2a", shopPhoto},
        {"aboutqor", aboutPicture},
    };
    bool done = true;
    for (const auto& [name, draw] : pictures)
        done = save(draw(), folder / (std::string(name) + ".png")) && done;
    for (int size : {16, 32, 48})
        done = save(windowIcon(size), folder / ("crsmall-" + std::to_string(size) + ".png")) && done;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        done = save(windowIcon(size), folder / "icons" / square / "qor.png") && done;
    }
    return done ? 0 : 1;
}
