/*
 * Runs qortool as a child process, waits for it however long it takes, and turns any failure into
 * one text for the operator. The same argument list goes to the process and, through
 * commandLine(), into the advice at the end, so the command shown is the one that was run.
 */
#include "app/closing_backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace qor::app {
namespace {

// The qortool of this installation: beside the program (/usr/bin, or the
// build's app/ folder, where the build links it).
QString qortool()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qortool"));
}

// For display only: the process gets its arguments as a list, with no shell between. For example
// backup, /home/My Shop, /mnt/b becomes: qortool backup "/home/My Shop" /mnt/b.
std::string commandLine(const QString& program, const QStringList& arguments)
{
    QString line = QFileInfo(program).fileName();
    for (const QString& a : arguments)
        line += QLatin1Char(' ') + (a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return line.toStdString();
}

}  // namespace

std::string runClosingBackup(const std::vector<std::string>& words)
{
    const QString program = qortool();
    QStringList arguments;
    for (const std::string& word : words)
        arguments << QString::fromStdString(word);
    // at() throws std::out_of_range on fewer than three words, before anything is started.
    const std::string folder = words.at(1), destination = words.at(2);
    QProcess run;
    // Error lines go to standard error; merged, the one readAll() below gets them too.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, arguments);
    QString said;
    bool done = false;
    if (!run.waitForStarted(-1)) {
        said = program + QStringLiteral(" could not be started: ") + run.errorString();
    } else {
        run.waitForFinished(-1);
        said = QString::fromLocal8Bit(run.readAll()).trimmed();
        // The exit code means something only after a normal exit, so both are tested.
        done = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
        if (!done && run.exitStatus() != QProcess::NormalExit)
            said += QStringLiteral("\n(qortool was ended before it finished)");
    }
    if (done)
        return "";
    std::string text = "The backup at closing time into " + destination + " failed. The shop's data is safe in " +
                       folder + "; only the copy is missing.\n";
    if (!said.isEmpty())
        text += "qortool said:\n" + said.toStdString() + "\n";
    text += "Check that the backup disk is plugged in and has room, then make the backup by hand:\n  " +
            commandLine(program, arguments) +
            "\nor start the program and shut it down again. The place is set with: qortool settings " + folder +
            " backup.folder FOLDER";
    return text;
}

}  // namespace qor::app
