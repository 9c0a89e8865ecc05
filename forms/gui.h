// The form layer: windows by name, controls by name, activation with nested
// event loops, message boxes, the notice window, and the action boundary
// where every runtime error of the running program is caught.
//
// Promises:
//  - Window and control names are matched without regard to case.
//  - At most one window of a name exists. Defining or activating a window
//    whose name is open brings the open one to the front and returns at once.
//  - "Activate" shows the window, runs its init action, fills its browse
//    grids, focuses its first control and waits in a nested event loop.
//    Every release of a standard window ends the innermost activation loop
//    still running (so an earlier window closed first makes the later
//    activation return, its window still open). It hands back the values
//    the window's controls held when it was released, so no operation keeps
//    a widget to read them afterwards. Releasing the main window ends the
//    program: tables closed, every loop ended, and no waiting activation
//    returns into its operation (ProgramEnding unwinds instead).
//  - The program names its controls through typed handles of their
//    window's description (window_description.h: ControlOf<kWindow>), so a
//    control name the window does not have is not compiled. The lookups by
//    name (valueByName and the like) serve what names controls only when it
//    runs: the script player and tests.
//  - Naming a window or control that does not exist, or defining a control
//    name twice, is a programming error: a RuntimeError with the program's
//    own text, which ends the program through the action boundary.
//
// How Qt enters the program (the one dispatcher):
//  - Every entry from Qt into the program (a button, picture, menu item,
//    grid double-click, cell edit, append, delete or move, the close box) is
//    posted: Gui::post queues the action with the values it needs (window
//    and control names, record numbers, text), never a widget, a Control&
//    or a model index, and the widget's own event handler returns at once.
//    No operation ever runs inside a widget's event handler, so no widget,
//    window or editor can be destroyed under its own frames.
//  - The dispatcher starts a posted action only when the program is idle in
//    an activation loop: no action is executing (an action waiting in a
//    message box, or pumping events as a printer wait does, is executing),
//    and no action from the same source (the same button, picture, menu
//    item or grid of the same window) is waiting in a nested window. Any
//    other posted action is dropped, not kept for later: a second press
//    while the first one's box, notice window or nested window is up does
//    nothing. The nesting rule: an action waiting in a nested activation
//    parks there, so the nested window's own buttons (and any other window's
//    buttons) run; only its own source stays busy until it returns. A
//    posted action whose window has been released meanwhile is dropped.
//  - A double-click is one press: a press of a button or picture made by
//    the operator (mouse, Space or Enter) within the desktop's double-click
//    interval (QStyleHints::mouseDoubleClickInterval) of the last press of
//    the same source that was taken is dropped, measured by the window
//    system's own times of the two presses, so a press held back while the
//    first one's action ran is still known for what it was. A press a
//    script makes (no window-system time) is always taken.
//  - While the program waits for a printer command the windows repaint,
//    and mouse and key input is discarded with a beep, never delivered
//    afterwards; input that arrived during the wait and is read only after
//    it is discarded the same way before the action returns to the idle
//    window.
//  - runAction is the action boundary: it keeps the this-window name, puts
//    the operation on the operation stack and turns a RuntimeError (or any
//    std::exception) into the fatal-error report: error.log, the action
//    under way dropped whole, tables closed, the "Program Error" box, exit
//    code 1.
//  - Units of work (store/action_unit.h): the Gui commits nothing itself.
//    Each rule commits its own writes in its unit before it returns, so
//    what the operator is about to see or answer is on the disk already.
//    One way into a nested loop: activations and message boxes alike enter
//    it through runLoop; entering one (or activating a window, showing a box
//    or the notice window) while a unit is open is a programming error, so
//    a box between two writes can never split one action into two commits.
//    With units required (the running program), so is entering one with
//    changes left uncommitted, and so is an action that returns to the idle
//    window leaving any: the action is dropped whole and the program ends
//    through the fatal-error report. A failing commit is a fatal error.
//  - Ownership is Qt's: windows are destroyed only by deleteLater, once
//    control is back in the loop; message boxes are deleted when their loop
//    returns; posted actions and deferred reports have the Gui's own context
//    object, so none runs after the Gui is gone.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "forms/action.h"
#include "forms/window_description.h"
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

// The values a window's controls held when it was released, by control
// name (see readControl in controls.h). Empty when the activation returned
// without a release of its own (the window was already open).
class WindowValues {
public:
    WindowValues() = default;
    WindowValues(std::string window, std::vector<std::pair<std::string, Value>> values)
        : window_(std::move(window)), values_(std::move(values)), released_(true)
    {
    }
    bool released() const { return released_; }
    // The value of the control named `control`; nil when the window was not
    // released by this activation. A name the released window did not have
    // is a programming error (RuntimeError), never an empty value.
    Value valueByName(std::string_view control) const;
    // Its text; empty when it was not text (or nothing was released).
    std::string textByName(std::string_view control) const;

private:
    std::string window_;
    std::vector<std::pair<std::string, Value>> values_;
    bool released_ = false;
};

// The same values, read through the window's control handles.
template <const WindowDescription& W>
class WindowValuesOf {
public:
    explicit WindowValuesOf(WindowValues values) : values_(std::move(values)) {}
    bool released() const { return values_.released(); }
    Value value(ControlOf<W> control) const { return values_.valueByName(control.name()); }
    std::string text(ControlOf<W> control) const { return values_.textByName(control.name()); }

private:
    WindowValues values_;
};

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
    // A box with the value's text, an empty title, the information icon and
    // OK; returns when the operator has pressed OK.
    void MSGINFO(const Value& value);
    // The notice window "taskdone"; returns when the operator has closed it.
    void JOBCOMPLETED();

    void center(std::string_view window);
    WindowValues activate(std::string_view window);
    void release(std::string_view window);
    void center(const WindowDescription& window) { center(window.name); }
    WindowValues activate(const WindowDescription& window) { return activate(window.name); }
    void release(const WindowDescription& window) { release(window.name); }
    // The activation of a described window, handing back its values to be
    // read through its own handles.
    template <const WindowDescription& W>
    WindowValuesOf<W> activate()
    {
        return WindowValuesOf<W>(activate(W.name));
    }

    // A control through its handle (window_description.h).
    template <const WindowDescription& W>
    void refresh(ControlOf<W> control)
    {
        refreshByName(W.name, control.name());
    }
    template <const WindowDescription& W>
    Value value(ControlOf<W> control)
    {
        return valueByName(W.name, control.name());
    }
    template <const WindowDescription& W>
    void setValue(ControlOf<W> control, const Value& value)
    {
        setValueByName(W.name, control.name(), value);
    }
    // The same by names known only when the program runs (the script
    // player, tests): an unknown window or control is a programming error.
    void refreshByName(std::string_view window, std::string_view control);
    Value valueByName(std::string_view window, std::string_view control);
    void setValueByName(std::string_view window, std::string_view control, const Value& value);

    bool isOpen(std::string_view window) const;
    bool isOpen(const WindowDescription& window) const { return isOpen(window.name); }
    // A window asked for while one of its name is open: when `window` is
    // open, brings it to the front and returns true, and the operation that
    // asked for it returns at once, leaving the window, what it shows and
    // the tables as they are. Every operation that shows a window starts
    // with it.
    bool raiseIfOpen(std::string_view window);
    bool raiseIfOpen(const WindowDescription& window) { return raiseIfOpen(window.name); }

    // --- message boxes: each runs its own loop; the open ones are listed
    // (innermost last) so a script player can read and answer them.
    BoxAnswer messageBox(std::string_view text, std::string_view title, BoxIcon icon, bool yesNo);
    // The same for a text made in the form layer that may hold characters
    // no table holds (a refused character named to the operator).
    BoxAnswer messageBoxQt(const QString& text, std::string_view title, BoxIcon icon, bool yesNo);
    const std::vector<QPointer<QMessageBox>>& openBoxes() const { return boxes_; }

    // --- the dispatcher (see the top of this header)
    // Queues `action` of `window`; `source` names the button, picture, menu
    // item or grid it comes from ("customers.Addcust"). `pressedAt` is the
    // window system's time (ms) of the operator's press that started it, when
    // there was one: a second press of the same source within the
    // double-click interval is dropped here.
    void post(Action action, std::string window, std::string source, std::optional<std::uint64_t> pressedAt = {});
    // True while an action is executing (not parked in an activation loop).
    bool actionExecuting() const { return executing_ > 0; }
    // True while the innermost loop has been told to end and has not
    // returned yet: the program is between two idle moments (what the
    // action that ended it does next has not happened).
    bool settling() const;
    // Reports a fatal error met outside any action (a view painting a cell)
    // once control is back in the loop.
    void postFailure(std::string message);

    // --- the action boundary
    void runAction(const Action& action, std::string_view windowName, std::string_view fallbackName);
    // Runs `body` as the outermost operation `name` (the start-up sequence):
    // errors are reported as fatal, ProgramEnding ends it quietly.
    void runProgram(std::string_view name, const std::function<void()>& body);

    // --- the end of the program
    // What the program does with an error that ends it (app/fatal_error.h:
    // error.log, tables closed, the "Program Error" box). Called once, with
    // the message line and its cause lines (RuntimeError::causeLines), while
    // ending() still tells whether the program was ending already.
    using FailureReport = std::function<void(const std::string& message, const std::vector<std::string>& cause)>;
    void setFailureReport(FailureReport report);
    // A fatal error: the action under way dropped whole (no table close
    // records a piece of it), the failure report (or, without one, the
    // message on standard error), then the program ends with exit code 1.
    // A second failure while the first is reported is ignored.
    void fail(const std::string& message, const std::vector<std::string>& cause = {});
    // Closes the tables, ends every running loop and lets every waiting
    // activation unwind. The highest exit code given wins (2 a script
    // failure, 1 a fatal error). Never throws: a close that fails is a
    // fatal error (fail).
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
    template <const WindowDescription& W>
    Control& control(ControlOf<W> control) const
    {
        return this->control(W.name, control.name());
    }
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
    // The one way into a nested loop: refused inside a unit of work (see
    // refuseInsideUnit), then runs the loop until it is told to end.
    // `started` is called with the loop once it is listed (a message box
    // connects its answer to it).
    void runLoop(bool activation, bool main, const std::function<void(QEventLoop&)>& started = {});
    // A programming error when a unit of work is open: `what` (a window
    // activated, a box shown) would split the rule's one action.
    void refuseInsideUnit(const std::string& what) const;
    void dispatch(const Action& action, const std::string& window, const std::string& source);
    // True (and the press remembered) when a press of `source` at `pressedAt`
    // is a new press, false when it is the second half of a double-click.
    bool newPress(const std::string& source, std::uint64_t pressedAt);
    // One turn of a printer wait: repaints, timers and posted actions run
    // (none may start), operator input is discarded.
    void waitTurnForPrinter();
    QWidget* boxOwner() const;

    Program& program_;
    std::vector<std::unique_ptr<FormWindow>> windows_;  // open windows, in order of definition
    std::vector<QPointer<FormWindow>> released_;        // destroyed on the next idle moment
    std::vector<Loop> loops_;
    std::vector<QPointer<QMessageBox>> boxes_;
    // Values of released windows, by activation number, until their
    // activation returns and takes them.
    std::vector<std::pair<std::uint64_t, WindowValues>> releasedValues_;
    std::uint64_t activations_ = 0;
    int executing_ = 0;                 // actions executing, not parked in an activation loop
    std::vector<std::string> sources_;  // sources of every action begun and not yet returned
    QObject context_;                   // posted actions die with it
    bool ending_ = false;
    bool failing_ = false;
    FailureReport failureReport_;
    int printWaits_ = 0;
    bool printedInAction_ = false;  // the action executing waited for a printer
    // The last press taken of each source, in the window system's time.
    std::vector<std::pair<std::string, std::uint64_t>> lastPress_;
    int exitCode_ = 0;
};

}  // namespace qor::forms
