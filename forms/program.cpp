#include "forms/program.h"

#include <exception>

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
#if QOR_FORMS_WITH_STORE
      areas(folder_),
#endif
      gui(*this)
{
}

Program::~Program() = default;

void Program::closeTables()
{
#if QOR_FORMS_WITH_STORE
    areas.closeAll();
#endif
}

}  // namespace qor::forms
