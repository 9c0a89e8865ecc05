// A second, independent image reader for the tests: Python's PIL, when the
// machine has it (Debian: python3-pil). Tests that use it skip without it.
#pragma once

#include <QString>
#include <optional>

namespace qor::testing {

// The python interpreter that can import PIL, if any.
std::optional<QString> pilPython();

// Runs a python script with the given arguments; returns its standard output,
// or the error output prefixed with "FAILED: " when it exits with an error.
QString runPython(const QString& python, const QString& script, const QStringList& arguments);

}  // namespace qor::testing
