// Plays an operator script: one operator action per line, each when the
// program is idle inside whatever loop is running, so a step can act on a
// window whose activation is still waiting, or answer a message box an
// operation waits in.
//
//   # comment
//   menu "Files" "Customers"              choose a main-menu item
//   menu "Files"                          open a drop-down (for a screenshot)
//   type customers custname "Smith"       replace a control's text as if typed
//   click customers Addcust               a button, picture or check box
//   pick Makeappointment dateentry 2017-09-25
//   row listcust Browse_3 2               highlight row 2 (1-based) of a grid
//   dblclick listprod Browse_1 1          double-click row 1 of a grid
//   edit currentappts Browse_1 1 Time "2pm"   in-place edit, confirmed
//   key currentappts Browse_1 Delete      a key on a control (Qt key names)
//   keys customers custname "Łukasz"      type key by key into a control (a
//                                         grid's open editor): each key queued
//                                         on its own, as fast typing arrives,
//                                         and taken by whatever has the
//                                         keyboard when its turn comes
//   expect-hint "text"                    the refusal hint shown at a box
//   monkey SEED ACTIONS                   that many random operator actions
//                                         (monkey.h), then the next line; the
//                                         count goes to standard error
//   ok | yes | no                         answer the message box on top
//   close customers                       the window's close box
//   expect customers custname "Smith"     a control's value, as its text
//   expect-cell listprod Browse_1 1 item "Mouse"   a grid cell's text
//   expect-message "New Customer Added!!" the text of the message box on top
//   expect-open taskdone | expect-closed customers
//   screenshot customers out.png          the window as the operator sees it
//   screenshot-screen out.png             the whole screen (on a real display)
//   wait 500                              let the program run on for 500 ms
//   kill                                  the program dies at once (SIGKILL)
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
#include <QString>

class QWidget;
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qor::forms {
class Program;
}

namespace qor::app {

class Monkey;
class ScriptTimings;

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
    void step();
    void schedule(int delayMs);
    void play(const std::vector<std::string>& w);  // throws ScriptFailure
    void finish();
    // Queues `text` key by key for whatever has the keyboard (or the focus
    // of `window` when no window is active).
    void typeKeys(const QString& text, QWidget* window);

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
