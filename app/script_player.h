// Plays an operator script: one operator action per line, each when the
// program is idle inside whatever loop is running, so a step can act on a
// window whose activation is still waiting, or answer a message box an
// operation waits in.
//
//   # comment
//   menu "Files" "Customers"
//   type customers custname "Smith"
//   expect customers custname "Smith"
//
// One command a line, then its words. The commands, with their words and a
// line of help each, are one table (kScriptCommands in script_player.cpp)
// that the player dispatches by; scriptUsage() lists them, and
// `qor --help` prints that list.
//
// With timings asked for (recordTimings), each line's wall and CPU time
// until the program is idle again goes to a file once the script is played
// through (app/script_timings.h).
//
// Texts are in double quotes with the escapes \n, \t, \" and \\; a rich
// edit box takes and shows its lines with \n (its value joins them with
// CR LF, as a memo stores them). A failed
// expect, an action on a window or control that does not exist, or a line
// that cannot be read prints the line number and what differed on standard
// error and ends the run with exit code 2. After the last line a program
// still running is shut down as "shut down software" does.
#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qor::forms {
class Program;
}

namespace qor::app {

class Monkey;
class ScriptLine;
class ScriptTimings;

// Every script command, one line each: its name, its words and its help.
std::string scriptUsage();

class ScriptPlayer {
public:
    // `screenshotFolder`: where relative screenshot file names go.
    ScriptPlayer(forms::Program& program, std::vector<std::string> lines, std::filesystem::path screenshotFolder);
    ~ScriptPlayer();

    // Reads a script file; a file that cannot be read is std::runtime_error.
    static std::vector<std::string> readLines(const std::filesystem::path& file);
    // Splits a line into words; quoted texts lose their quotes and escapes.
    // An unterminated quote or an unknown escape is std::invalid_argument.
    static std::vector<std::string> words(const std::string& line);

    // Schedules the first line; lines play once a loop is running.
    void start();
    // Times every line (and start-up) and writes the figures to `file` after
    // the last line; a file that cannot be written ends the run with code 2.
    void recordTimings(std::filesystem::path file);

private:
    friend class ScriptLine;  // a line's command acts on the player's state

    void step();
    void schedule(int delayMs);
    void finish();

    forms::Program& program_;
    std::vector<std::string> lines_;
    std::filesystem::path screenshotFolder_;
    std::size_t next_ = 0;
    std::unique_ptr<Monkey> monkey_;
    long monkeyLeft_ = 0;
    long monkeyDone_ = 0;
    std::unique_ptr<ScriptTimings> timings_;
    std::filesystem::path timingsFile_;
    QObject context_;  // owns the scheduled steps; none fire after the player is gone
};

}  // namespace qor::app
