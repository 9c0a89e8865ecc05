// draw_icon FOLDER: writes the program's icon as FOLDER/NxN/qor.png, one
// for each size it is drawn at, for the desktop's icon theme (hicolor).
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <filesystem>

#include "tools/drawings.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icon FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    for (const QImage& image : qor::drawings::windowIcon()) {
        const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / size;
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "qor.png";
        if (!image.save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "draw_icon: %s cannot be written\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
