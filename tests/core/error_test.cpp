/*
 * Pins the exact wording of a runtime error and of the "Called from" lines. An error has one
 * message line, and cause lines can be attached that appear in its report alone.
 */
#include "core/error.h"
#include "core/operation_stack.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(RuntimeError, MessageLineHasTheSystemsFormat)
{
    // The "(DOS Error 2)" ending appears when a system error number is given; the next case has
    // none and leaves it out.
    EXPECT_EQ(RuntimeError("DBFNTX", 1001, "Open error", "appointments.dbf", 2).message(),
              "Error DBFNTX/1001  Open error: appointments.dbf (DOS Error 2)");
    EXPECT_EQ(RuntimeError("DBCMD", 2001, "Workarea not in use", "DBGOTO").message(),
              "Error DBCMD/2001  Workarea not in use: DBGOTO");
    EXPECT_EQ(RuntimeError::verbatim("Window: x is not defined. Program terminated").message(),
              "Window: x is not defined. Program terminated");
}

TEST(RuntimeError, CauseLinesFollowTheMessageLineWhichStaysAsItIs)
{
    const RuntimeError plain("TERM", 2014, "Create error", "lpt2");
    EXPECT_TRUE(plain.causeLines().empty());
    EXPECT_EQ(plain.report(), "Error TERM/2014  Create error: lpt2");
    // The error is const, so withCause() hands back another one carrying the lines.
    const RuntimeError e = plain.withCause({"Printer command: lp -d receipts", "It exited with status 1."});
    EXPECT_EQ(e.message(), "Error TERM/2014  Create error: lpt2");
    EXPECT_EQ(e.code(), 2014);
    EXPECT_EQ(e.report(),
              "Error TERM/2014  Create error: lpt2\nPrinter command: lp -d receipts\nIt exited with status 1.");
    EXPECT_STREQ(e.what(), "Error TERM/2014  Create error: lpt2");
}

TEST(OperationStack, CalledFromLinesAreInnermostFirst)
{
    OperationStack stack;
    stack.push("CUSTOMERS");
    stack.push("ADDCUST");
    // ADDCUST was pushed last, so it is listed first.
    EXPECT_EQ(stack.calledFromLines(), (std::vector<std::string>{"Called from ADDCUST", "Called from CUSTOMERS"}));
    stack.pop();
    stack.pop();
    EXPECT_TRUE(stack.names().empty());
}

}  // namespace
}  // namespace qor
