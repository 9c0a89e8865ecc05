// A printer device piped into a command: what the operator learns when the
// command fails (the cause lines), the time limit, and what the command's
// own output may not reach.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "output/text_output.h"
#include "temp_folder.h"

namespace qor::output {
namespace {

using testing::readFile;
using testing::TempFolder;

const Moment kStart{Date::fromParts(2017, 9, 25), 14 * 3600 + 5 * 60};

// One job of `bytes` on lpt2 through QOR_LPT2=`command`; the error, if any.
std::optional<RuntimeError> printJob(const std::filesystem::path& folder, std::map<std::string, std::string> env,
                                     const std::string& bytes = "\r\nReceipt", PrintWaitHook hook = {})
{
    // The output lives inside this function, so it is destroyed before the caller looks at the
    // error or at the files the command wrote.
    TextOutput out(folder, Clock(kStart), Environment::fixed(std::move(env)));
    out.setPrintWaitHook(std::move(hook));
    try {
        // All four calls stand inside the try because a failure can surface at more than one of
        // them: while bytes are written to a command that has stopped reading, or when the switch
        // goes off and the command's end is awaited.
        out.SET(24, Value("lpt2"));
        out.SET(23, Value("on"));
        out.writeToChannels(bytes);
        out.SET(23, Value("off"));
    } catch (const RuntimeError& e) {
        return e;
    }
    return std::nullopt;
}

// One failing command and the cause lines expected for it. An empty timeout leaves
// QOR_PRINT_TIMEOUT unset.
struct FailureCase {
    const char* name;
    std::string command;
    // After "Printer command: <command>"; a line ending in "..." is matched
    // up to there.
    std::vector<std::string> cause;
    std::string timeout = "";
    std::size_t jobBytes = 9;  // more than the socket holds: the writes wait
};

bool matches(const std::vector<std::string>& expected, const std::vector<std::string>& got)
{
    // The number of lines must agree as well, so an additional cause line is a failure and the
    // loop can index both lists.
    if (expected.size() != got.size())
        return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const std::string& e = expected[i];
        // The open ending is for text that varies between runs, such as how much was sent before
        // the command stopped reading.
        const bool prefix = e.ends_with("...");
        if (prefix ? !got[i].starts_with(e.substr(0, e.size() - 3)) : got[i] != e)
            return false;
    }
    return true;
}

TEST(PrintCommandFailure, CarriesTheCommandWhatHappenedAndItsLastErrorLines)
{
    // 4 << 20 is 4 MiB, enough that the writing is still under way when the command stops reading
    // or reaches its limit.
    constexpr std::size_t kBigJob = 4 << 20;
    const std::vector<FailureCase> cases = {
        {"exit status, no error output", "cat >/dev/null; exit 3", {"It exited with status 3."}},
        {"only the last five error lines, blank lines skipped, control bytes shown as ?",
         "cat >/dev/null; for i in 1 2 3 4 5 6 7; do echo \"line $i\" >&2; echo >&2; done; printf 'a\\033b\\n' >&2; "
         "exit 1",
         {"It exited with status 1.", "Its last error lines:", "  line 4", "  line 5", "  line 6", "  line 7",
          "  a?b"}},
        {"not found",
         "/nonexistent/printer",
         {"It exited with status 127.", "Its last error lines:", "  sh: 1: /nonexistent/printer: not found"}},
        {"ended by a signal",
         "cat >/dev/null; echo dying >&2; kill -9 $$",
         {"It was ended by signal 9 (KILL).", "Its last error lines:", "  dying"}},
        {"stopped reading but exited 0", "exec 0<&-; sleep 0.1", {"It stopped reading after ..."}, "", kBigJob},
        {"past the time limit",
         "echo waiting >&2; sleep 30",
         {"It did not finish in 1 s.", "Its last error lines:", "  waiting"},
         "1"},
        {"a write into a command that never reads stops at the limit too",
         "exec 3<&0; sleep 30",
         {"It did not finish in 1 s."},
         "1",
         kBigJob},
    };
    for (const FailureCase& c : cases) {
        TempFolder folder;
        // The leading bar marks the value as a command to pipe into.
        std::map<std::string, std::string> env{{"QOR_LPT2", "|" + c.command}};
        if (!c.timeout.empty())
            env["QOR_PRINT_TIMEOUT"] = c.timeout;
        const auto error = printJob(folder.path(), env, std::string(c.jobBytes, 'x'));
        // Ends the test when there is no error, since the lines below dereference it.
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->message(), "Error TERM/2014  Create error: lpt2") << c.name;
        // The first cause line repeats the command without its bar; what happened to it follows.
        std::vector<std::string> expected{"Printer command: " + c.command};
        expected.insert(expected.end(), c.cause.begin(), c.cause.end());
        EXPECT_TRUE(matches(expected, error->causeLines())) << c.name << "\n" << error->report();
        // The report must open with the message on a line of its own, ahead of the causes.
        EXPECT_EQ(error->report().substr(0, error->message().size() + 1), error->message() + "\n") << c.name;
    }
}

TEST(PrintCommandFailure, TheTimeLimitEndsTheWholeProcessGroup)
{
    TempFolder folder;
    const auto pidFile = folder / "child.pid";
    // The shell starts a sleep in the background, notes its process id and waits. Ending the shell
    // alone would leave that sleep running, which is the case checked here. The relative name
    // child.pid works because the command runs in the program's folder.
    const auto error =
        printJob(folder.path(), {{"QOR_LPT2", "|sleep 30 & echo $! > child.pid; wait"}, {"QOR_PRINT_TIMEOUT", "1"}});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->causeLines().at(1), "It did not finish in 1 s.");
    const pid_t child = std::stoi(readFile(pidFile));
    // Killed with its group; reaped by init once orphaned, so only "gone or
    // a zombie" can be asked of it (the kill lands within moments).
    auto ended = [&] {
        // In /proc the state letter follows the command name in parentheses, so ") Z " means a
        // zombie. An empty text is taken to mean that the process is gone.
        const std::string state = readFile("/proc/" + std::to_string(child) + "/stat");
        return state.empty() || state.find(") Z ") != std::string::npos;
    };
    // Polls up to 100 times with 20 ms between, about two seconds in all, and stops as soon as the
    // process has ended.
    for (int i = 0; i < 100 && !ended(); ++i)
        ::usleep(20000);
    EXPECT_TRUE(ended());
}

TEST(PrintCommandFailure, ATimeLimitThatIsNoWholeNumberOfSecondsIsTheCreateErrorWithItsCause)
{
    // Covers text, zero, a negative number, a fraction, one second over the upper limit of 86400,
    // and a number followed by a unit.
    for (const char* bad : {"abc", "0", "-5", "1.5", "86401", "30s"}) {
        TempFolder folder;
        // The command itself would succeed, so the error can come just from the time limit.
        const auto error = printJob(folder.path(), {{"QOR_LPT2", "|cat >/dev/null"}, {"QOR_PRINT_TIMEOUT", bad}});
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->message(), "Error TERM/2014  Create error: lpt2") << bad;
        EXPECT_EQ(error->causeLines(),
                  std::vector<std::string>{"QOR_PRINT_TIMEOUT is \"" + std::string(bad) +
                                           "\"; it must be a whole number of seconds from 1 to 86400."})
            << bad;
    }
}

TEST(PrintCommand, ItsStandardOutputNeverReachesTheProgramsOwn)
{
    TempFolder folder;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The command saves the job and then prints a line of its own. The capture works on the file
    // descriptors, so it would also catch what a child process writes to an inherited one.
    const auto error =
        printJob(folder.path(), {{"QOR_LPT2", "|cat > job.out; echo request id is receipts-5 '(0 file(s))'"}});
    // Both captures end before the first check, so that a failure message is not swallowed by
    // them.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(error);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(readFile(folder / "job.out"), "\r\nReceipt");
}

TEST(PrintCommand, TheWaitHookRunsWhileASlowCommandIsWaitedFor)
{
    TempFolder folder;
    int calls = 0;
    // The command reads nothing for half a second, which forces the program to wait and gives the
    // hook its chance to run.
    const auto error = printJob(folder.path(), {{"QOR_LPT2", "|sleep 0.5; cat > job.out"}}, std::string(300000, 'r'),
                                [&] { ++calls; });
    EXPECT_FALSE(error);
    // How often the hook runs depends on timing, so the check asks for at least one call.
    EXPECT_GT(calls, 0);
    // The complete job must arrive, in order and without gaps, although its writing was held up.
    EXPECT_EQ(readFile(folder / "job.out"), std::string(300000, 'r'));
}

}  // namespace
}  // namespace qor::output
