// The form layer: windows by name, controls by name, activation with nested
// event loops, message boxes, the notice window, and the action boundary
// where every runtime error of the running program is caught.
//
// Promises:
//  - Window and control names are matched without regard to case; method
//    and property names also without regard to surrounding blanks.
//  - At most one window of a name exists. Defining or activating a window
//    whose name is open brings the open one to the front and returns at once.
//  - "Activate" shows the window, runs its init action, fills its browse
//    grids, focuses its first control and waits in a nested event loop.
//    Every release of a standard window ends the innermost activation loop
//    still running (so an earlier window closed first makes the later
//    activation return, its window still open). Releasing the main window
//    ends the program: tables closed, every loop ended, and no waiting
//    activation returns into its operation (ProgramEnding unwinds instead).
//  - Naming a window or control that does not exist, or defining a control
//    name twice, is a programming error: a RuntimeError with the program's
//    own text, which ends the program through the action boundary.
//  - runAction is the action boundary: it keeps the this-window name, puts
//    the operation on the operation stack and turns a RuntimeError (or any
//    std::exception) into the fatal-error report: error.log, tables closed,
//    the "Program Error" box, exit code 1.
//  - Durable before the operator is told: before any message box or the
//    notice window shows, and when an action (a button, picture, menu item,
//    grid edit or move, init) returns to the idle window, every table's
//    pending changes are written back and synced to the disk
//    (WorkAreas::commitAll: one fsync per changed file, none when nothing
//    changed). Operations get this by using MSGINFO, messageBox and
//    JOBCOMPLETED as they are; they never sync themselves. A failing sync is
//    a fatal error like any other.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "forms/action.h"
#include "forms/window_spec.h"

class QEventLoop;
class QMessageBox;
class QString;
class QWidget;

namespace qor::forms {

class Program;
class FormWindow;
class WindowDefinition;
struct Control;

// The answer the operator gave to a message box.
enum class BoxAnswer { Ok, Yes, No };
enum class BoxIcon { Information, Question, Critical };

class Gui {
public:
    explicit Gui(Program& program);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // --- window definition (see window_definition.h for the controls)
    WindowDefinition defineWindow(WindowSpec spec);

    // --- methods, under the program's names
    // "Center", "Activate", "release" on a window.
    void DOMETHOD(std::string_view window, std::string_view method);
    // "refresh" on a browse grid.
    void DOMETHOD(std::string_view window, std::string_view control, std::string_view method);
    Value GETPROPERTY(std::string_view window, std::string_view control, std::string_view property);
    void SETPROPERTY(std::string_view window, std::string_view control, std::string_view property, const Value& value);
    // A box with the value's text, an empty title, the information icon and
    // OK; returns when the operator has pressed OK.
    void MSGINFO(const Value& value);
    // The notice window "taskdone"; returns when the operator has closed it.
    void JOBCOMPLETED();

    // The same methods by direct name.
    void center(std::string_view window);
    void activate(std::string_view window);
    void release(std::string_view window);
    void refresh(std::string_view window, std::string_view control);
    Value value(std::string_view window, std::string_view control);
    void setValue(std::string_view window, std::string_view control, const Value& value);

    bool isOpen(std::string_view window) const;
    // A window asked for while one of its name is open: when `window` is
    // open, brings it to the front and returns true, and the operation that
    // asked for it returns at once, leaving the window, what it shows and
    // the tables as they are. Every operation that shows a window starts
    // with it.
    bool raiseIfOpen(std::string_view window);

    // --- message boxes: each runs its own loop; the open ones are listed
    // (innermost last) so a script player can read and answer them.
    BoxAnswer messageBox(std::string_view text, std::string_view title, BoxIcon icon, bool yesNo);
    // The same for a text made in the form layer that may hold characters
    // no table holds (a refused character named to the operator).
    BoxAnswer messageBoxQt(const QString& text, std::string_view title, BoxIcon icon, bool yesNo);
    const std::vector<QPointer<QMessageBox>>& openBoxes() const { return boxes_; }

    // --- the action boundary
    void runAction(const Action& action, std::string_view windowName, std::string_view fallbackName);
    // Runs `body` as the outermost operation `name` (the start-up sequence):
    // errors are reported as fatal, ProgramEnding ends it quietly.
    void runProgram(std::string_view name, const std::function<void()>& body);

    // --- the end of the program
    // Reports a fatal error: error.log, tables closed, the "Program Error"
    // box (answered by the operator), then the program ends with exit code 1.
    // `cause` (RuntimeError::causeLines) follows the message line in both.
    void fail(const std::string& message, const std::vector<std::string>& cause = {});
    // Closes the tables, ends every running loop and lets every waiting
    // activation unwind. The first exit code given wins.
    void endProgram(int exitCode);
    bool ending() const { return ending_; }
    // True while the program waits for a print command and lets the windows
    // repaint: no program action may start then.
    bool waitingForPrinter() const { return printWaits_ > 0; }
    int exitCode() const { return exitCode_; }

    // --- lookup, for the layer's own parts, the script player and tests
    FormWindow* findWindow(std::string_view name) const;  // nullptr when not open
    FormWindow& window(std::string_view name) const;      // programming error when not open
    Control& control(std::string_view window, std::string_view control) const;
    FormWindow* mainWindow() const;
    std::vector<FormWindow*> openWindows() const;  // in order of definition
    Program& program() { return program_; }

    // Called by a window when its close box is pressed.
    void closeBoxPressed(FormWindow& window);

private:
    friend class WindowDefinition;
    struct Loop {
        QEventLoop* loop;
        bool activation;  // false: a message box
        bool main;        // the main window's activation
        bool ending;      // told to end; returns once the loops inside it have
    };

    FormWindow* registerWindow(WindowSpec spec);
    void releaseWindow(FormWindow& w);
    void endInnermostActivation();
    void runLoop(bool activation, bool main);
    QWidget* boxOwner() const;
    void appendErrorLog(const std::string& message, const std::vector<std::string>& calledFrom);

    Program& program_;
    std::vector<std::unique_ptr<FormWindow>> windows_;  // open windows, in order of definition
    std::vector<QPointer<FormWindow>> released_;        // destroyed on the next idle moment
    std::vector<Loop> loops_;
    std::vector<QPointer<QMessageBox>> boxes_;
    bool ending_ = false;
    bool failing_ = false;
    int printWaits_ = 0;
    int exitCode_ = 0;
};

}  // namespace qor::forms
