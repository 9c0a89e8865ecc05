/*
 * Composes an error's text once, at construction, and keeps the parts beside it for the accessors.
 * report() adds the cause lines on demand, so message() stays a single composed line.
 */
#include "core/error.h"

namespace qor {
namespace {

std::string compose(const std::string& subsystem, int code, const std::string& description, const std::string& operand,
                    std::optional<int> osError)
{
    std::string line = "Error " + subsystem + "/" + std::to_string(code) + "  " + description + ": " + operand;
    if (osError)
        line += " (DOS Error " + std::to_string(*osError) + ")";
    return line;
}

}  // namespace

// The base class is initialised before the members, so compose reads the strings before they are
// moved from; message_ then copies the finished text from what().
RuntimeError::RuntimeError(std::string subsystem, int code, std::string description, std::string operand,
                           std::optional<int> osError)
    : std::runtime_error(compose(subsystem, code, description, operand, osError)),
      subsystem_(std::move(subsystem)),
      code_(code),
      description_(std::move(description)),
      operand_(std::move(operand)),
      osError_(osError),
      message_(what())
{
}

RuntimeError::RuntimeError(std::string text) : std::runtime_error(text), message_(std::move(text)) {}

RuntimeError RuntimeError::withCause(std::vector<std::string> lines) const
{
    // Works on a copy: the error it is called on keeps its own cause lines.
    RuntimeError e = *this;
    e.causeLines_ = std::move(lines);
    return e;
}

std::string RuntimeError::report() const
{
    std::string text = message_;
    for (const std::string& line : causeLines_)
        text += "\n" + line;
    return text;
}

RuntimeError RuntimeError::verbatim(std::string text)
{
    return RuntimeError(std::move(text));
}

}  // namespace qor
