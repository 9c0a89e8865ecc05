/*
 * Constructs the session first, then the window layer, which is given this Program.
 */
#include "forms/program.h"

namespace qor::forms {

Program::Program(std::filesystem::path workingFolder, Clock clock, output::Environment environment)
    : Session(std::move(workingFolder), clock, std::move(environment)), gui(*this)
{
}

Program::~Program() = default;

}  // namespace qor::forms
