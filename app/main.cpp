// qor [--script FILE [--timings OUT]] [--display] [FOLDER | --default-folder]
//
// Starts the shop program on FOLDER (the current folder when none is given;
// with --default-folder, as the desktop menu starts it, $HOME/QOR, made on
// first start). With --script it plays an operator script, on the offscreen
// platform unless --display asks for real windows; --timings writes each
// line's wall and CPU time to OUT (app/script_timings.h). The manual page is
// qor(1).
#include <QApplication>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/default_folder.h"
#include "app/run.h"
#include "app/script_player.h"

namespace {

// Notes that tell the operator nothing: the offscreen platform reports, at
// every window, what it cannot do (raise, grab the keyboard ...), and Qt says
// where it keeps its runtime files when the session names no folder for
// them (as under a bare Xvfb). Everything else still reaches standard error.
void quietNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && (message.startsWith(QLatin1String("This plugin does not support")) ||
                                 message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))))
        return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << "\n";
}

#ifndef QOR_VERSION
#define QOR_VERSION "unknown"
#endif

constexpr const char* kUsage =
    "usage: qor [--script FILE [--timings OUT]] [--display] [FOLDER | --default-folder]\n"
    "       qor --help | --version\n";

int usage()
{
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path scriptFile;
    std::filesystem::path timingsFile;
    std::filesystem::path folder;
    bool display = false;
    bool defaultFolder = false;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << kUsage << "See qor(1).\n\nScript lines (--script FILE):\n" << qor::app::scriptUsage();
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "qor " QOR_VERSION "\n";
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-folder") == 0 && !defaultFolder)
            defaultFolder = true;
        else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            scriptFile = argv[++i];
        else if (std::strcmp(argv[i], "--timings") == 0 && i + 1 < argc)
            timingsFile = argv[++i];
        else if (std::strcmp(argv[i], "--display") == 0)
            display = true;
        else if (argv[i][0] == '-' || !folder.empty())
            return usage();
        else
            folder = argv[i];
    }
    if (defaultFolder) {
        if (!folder.empty())
            return usage();
        folder = qor::app::defaultWorkingFolder();
        if (folder.empty()) {
            std::cerr << "qor: HOME names no folder, so there is no default working folder; name one\n";
            return 1;
        }
    }

    const std::filesystem::path startedIn = std::filesystem::current_path();
    qor::app::RunOptions options;
    options.screenshotFolder = startedIn;
    if (!timingsFile.empty() && scriptFile.empty())
        return usage();
    options.timingsFile = timingsFile.empty() ? timingsFile : std::filesystem::absolute(timingsFile);
    if (!scriptFile.empty()) {
        try {
            options.script = qor::app::ScriptPlayer::readLines(scriptFile);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\n";
            return 2;
        }
        if (!display)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    options.workingFolder = folder;
    options.makeWorkingFolder = defaultFolder;

    // Qt reads options of its own from the command line ("-display" among
    // them); ours are not for it.
    qInstallMessageHandler(quietNotes);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    return qor::app::runQor(options);
}
