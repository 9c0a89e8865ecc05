// Writes an encoded picture's bytes to a file, for the GIF and ICO writers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qor {

// True when every byte reached the file; otherwise false with `error` set
// to "<kind>: cannot write <path>: <reason>".
inline bool writeEncodedFile(const QByteArray& bytes, const QString& path, const char* kind, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = QStringLiteral("%1: cannot write %2: %3").arg(QLatin1String(kind), path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace qor
