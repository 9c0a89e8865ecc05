#include "forms/program.h"

#include <exception>
#include <iostream>

#include "core/error.h"

namespace qor::forms {

OperationScope::OperationScope(Program& program, std::string name)
    : program_(program), uncaughtAtEntry_(std::uncaught_exceptions())
{
    program_.operations.push(std::move(name));
}

OperationScope::~OperationScope()
{
    if (std::uncaught_exceptions() > uncaughtAtEntry_ && !program_.faultTrace)
        program_.faultTrace = program_.operations.calledFromLines();
    program_.operations.pop();
}

Program::Program(std::filesystem::path workingFolder)
    : folder_(std::move(workingFolder)),
      clock(Clock::fromEnvironment()),
      areas(folder_),
      output(folder_, clock),
      gui(*this)
{
    // Every table write dates the header by the program's clock.
    areas.setToday([this] { return clock.now().date; });
}

Program::~Program() = default;

void Program::closeFiles()
{
    areas.closeAll();
    try {
        output.close();
    } catch (const RuntimeError& e) {
        // The program is ending already; the operator still learns of it.
        std::cerr << e.report() << "\n";
    }
}

}  // namespace qor::forms
