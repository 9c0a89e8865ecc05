/*
 * Connects the session's parts, closes them at the end and keeps the operation stack as it stood
 * at a fault.
 */
#include "session/session.h"

#include <exception>
#include <iostream>

#include "core/error.h"

namespace qor::session {

Session::Session(std::filesystem::path workingFolder, Clock clockToUse, output::Environment environment)
    : folder_(std::move(workingFolder)),
      clock(clockToUse),
      areas(folder_),
      output(folder_, clock, std::move(environment))
{
    // The date is asked for at each call, not fixed at start. The lambda holds this, so the
    // session must not move; its deleted copy operations see to that.
    areas.setToday([this] { return clock.now().date; });
}

Session::~Session() = default;

void Session::closeFiles()
{
    areas.closeAll();
    try {
        output.close();
    } catch (const RuntimeError& e) {
        // The program is ending already; the operator still learns of it.
        std::cerr << e.report() << "\n";
    }
}

OperationScope::OperationScope(Session& session, std::string name)
    : session_(session), uncaughtAtEntry_(std::uncaught_exceptions())
{
    session_.operations.push(std::move(name));
}

OperationScope::~OperationScope()
{
    // Comparing with the count at entry tells a new error from one already unwinding when the
    // scope began. The copy must precede the pop, or this operation's own name would be lost.
    if (std::uncaught_exceptions() > uncaughtAtEntry_ && !session_.faultTrace)
        session_.faultTrace = session_.operations.calledFromLines();
    session_.operations.pop();
}

}  // namespace qor::session
