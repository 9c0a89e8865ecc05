// The program's one kind of runtime error.
//
// Every fault that ends the program (a missing table, a damaged header, a
// value of the wrong type, a programming error in a form) is a RuntimeError
// thrown where the fault is found and caught once, at the action boundary of
// the event loop, which logs it, closes the tables and stops the program.
//
// message() gives the first line of the report, for example
//   Error DBFNTX/1001  Open error: appointments.dbf (DOS Error 2)
// Programming errors of the form layer carry their whole text verbatim.
//
// causeLines() are what the finder knows of why (a printer command, its exit
// status, its last error lines); the report shows them after the message
// line, which stays as it is. Empty for most errors.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor {

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(std::string subsystem, int code, std::string description, std::string operand,
                 std::optional<int> osError = std::nullopt);

    // An error whose message is exactly `text` ("Window: x is not defined. ...").
    static RuntimeError verbatim(std::string text);

    const std::string& subsystem() const { return subsystem_; }
    int code() const { return code_; }
    const std::string& description() const { return description_; }
    const std::string& operand() const { return operand_; }
    std::optional<int> osError() const { return osError_; }
    const std::string& message() const { return message_; }
    const std::vector<std::string>& causeLines() const { return causeLines_; }
    // The same error with `lines` as its cause (replacing any before).
    RuntimeError withCause(std::vector<std::string> lines) const;
    // The message line, then the cause lines, joined by line breaks: the text
    // a person is shown.
    std::string report() const;

private:
    RuntimeError(std::string text);
    std::string subsystem_;
    int code_ = 0;
    std::string description_;
    std::string operand_;
    std::optional<int> osError_;
    std::string message_;
    std::vector<std::string> causeLines_;
};

}  // namespace qor
