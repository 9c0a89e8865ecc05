/*
 * Finds a Python interpreter that can import PIL and runs scripts with it; the path pilPython
 * returns is meant for runPython, which reports failure inside the returned text, so a caller has
 * to look for the "FAILED: " prefix.
 */
#include "pil_oracle.h"

#include <QProcess>
#include <QStringList>

namespace qor::testing {

std::optional<QString> pilPython()
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import PIL")});
        // waitForFinished is also false when the candidate cannot be started, so a missing
        // interpreter just leads on to the next one.
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return std::nullopt;
}

QString runPython(const QString& python, const QString& script, const QStringList& arguments)
{
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), script} + arguments);
    if (!process.waitForFinished(120000))
        return QStringLiteral("FAILED: python did not finish");
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("FAILED: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace qor::testing
