#include "forms/gui.h"

#include <algorithm>
#include <array>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyleHints>
#include <iostream>

#include "core/error.h"
#include "core/names.h"
#include "forms/browse_grid.h"
#include "forms/controls.h"
#include "forms/described_window.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/program_ending.h"
#include "forms/value_text.h"
#include "forms/window_definition.h"

namespace qor::forms {

namespace {

// Discards the operator's input while the program waits for a printer:
// presses, keys, wheel turns and shortcuts are eaten where they first enter
// (the window), each press and key with a beep, so nothing clicked or typed
// then is delivered afterwards. Moves, repaints and the window system's own
// events go on.
class InputDiscard : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
                QApplication::beep();
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::InputMethod:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            default:
                return false;
        }
    }
};

void bringToFront(QWidget& w)
{
    // The offscreen platform (tests, scripted runs) has no stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w.raise();
    w.activateWindow();
}

}  // namespace

Gui::Gui(Program& program) : program_(program)
{
    // A print command is waited for on this thread: meanwhile the windows
    // repaint, and no operator input or program action runs (a script line
    // due meanwhile sees waitingForPrinter() and comes back later).
    program_.output.setPrintWaitHook([this] {
        if (QCoreApplication::instance() == nullptr)
            return;
        printedInAction_ = true;
        waitTurnForPrinter();
    });
}

void Gui::waitTurnForPrinter()
{
    // Input is taken off the window system's queue and eaten, not left
    // there for the idle window to deliver once the printer is done.
    ++printWaits_;
    auto discard = std::make_unique<InputDiscard>();
    QCoreApplication::instance()->installEventFilter(discard.get());
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(discard.get());
    --printWaits_;
}

Value WindowValues::valueByName(std::string_view control) const
{
    if (!released_)
        return Value{};
    for (const auto& [name, v] : values_)
        if (sameName(name, control))
            return v;
    throw RuntimeError::verbatim("Control: " + std::string(control) + " Of " + window_ +
                                 " Not defined. Program Terminated");
}

std::string WindowValues::textByName(std::string_view control) const
{
    const Value v = valueByName(control);
    return v.isText() ? v.text() : std::string();
}

Gui::~Gui()
{
    program_.output.setPrintWaitHook({});
    // Windows released while a loop was still unwinding wait for a deferred
    // delete that no loop will run any more.
    for (QPointer<FormWindow>& w : released_)
        delete w.data();
    windows_.clear();
}

// ------------------------------------------------------------------ lookup

FormWindow* Gui::findWindow(std::string_view name) const
{
    for (const auto& w : windows_)
        if (sameName(w->name(), name))
            return w.get();
    return nullptr;
}

FormWindow& Gui::window(std::string_view name) const
{
    FormWindow* w = findWindow(name);
    if (w == nullptr)
        throw RuntimeError::verbatim("Window: " + std::string(name) + " is not defined. Program terminated");
    return *w;
}

Control& Gui::control(std::string_view windowName, std::string_view controlName) const
{
    Control* c = window(windowName).findControl(controlName);
    if (c == nullptr)
        throw RuntimeError::verbatim("Control: " + std::string(controlName) + " Of " + std::string(windowName) +
                                     " Not defined. Program Terminated");
    return *c;
}

FormWindow* Gui::mainWindow() const
{
    for (const auto& w : windows_)
        if (w->isMain())
            return w.get();
    return nullptr;
}

std::vector<FormWindow*> Gui::openWindows() const
{
    std::vector<FormWindow*> open;
    for (const auto& w : windows_)
        open.push_back(w.get());
    return open;
}

bool Gui::isOpen(std::string_view name) const
{
    return findWindow(name) != nullptr;
}

// -------------------------------------------------------------- definition

WindowDefinition Gui::defineWindow(WindowSpec spec)
{
    if (ending_)
        throw ProgramEnding{};
    if (findWindow(spec.name) != nullptr)
        return WindowDefinition(*this, nullptr);
    windows_.push_back(std::make_unique<FormWindow>(*this, std::move(spec)));
    return WindowDefinition(*this, windows_.back().get());
}

// ----------------------------------------------------------------- methods

Value Gui::valueByName(std::string_view windowName, std::string_view controlName)
{
    return readControl(control(windowName, controlName));
}

void Gui::setValueByName(std::string_view windowName, std::string_view controlName, const Value& v)
{
    writeControl(control(windowName, controlName), windowName, v, program_.clock.now().date);
}

void Gui::center(std::string_view windowName)
{
    FormWindow& w = window(windowName);
    if (w.activated)
        return;  // asked for again while open: it stays where the operator has it
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Whole pixels, any fraction dropped.
    w.moveOuter((screen.width() - w.spec().width) / 2, (screen.height() - w.spec().height) / 2);
}

void Gui::refreshByName(std::string_view windowName, std::string_view controlName)
{
    Control& c = control(windowName, controlName);
    if (c.kind == ControlKind::Browse)
        static_cast<BrowseGrid*>(c.widget)->refresh();
}

WindowValues Gui::activate(std::string_view windowName)
{
    if (ending_)
        throw ProgramEnding{};
    FormWindow& w = window(windowName);
    if (!w.defined)
        throw RuntimeError::verbatim("Window: " + std::string(windowName) + " is not defined. Program terminated");
    refuseInsideUnit("Window: " + std::string(windowName) + " activated");
    if (w.activated) {
        // Asked for while open: the open one comes to the front.
        w.showNormal();
        bringToFront(w);
        return {};
    }
    w.activated = true;
    const std::uint64_t activation = w.activation = ++activations_;
    QPointer<FormWindow> guard(&w);
    w.show();
    w.resizeOuter(w.spec().width, w.spec().height);  // now that the frame is known
    if (w.spec().init)
        runAction(w.spec().init, w.name(), w.name() + ".init");
    if (ending_)
        throw ProgramEnding{};
    if (guard && !guard->released) {
        for (BrowseGrid* grid : w.browseGrids())
            grid->fill();
        for (const Control& c : w.controls()) {
            if (c.widget->focusPolicy() != Qt::NoFocus && c.widget->isEnabled()) {
                c.widget->setFocus();
                break;
            }
        }
        bringToFront(w);
    }
    runLoop(true, w.isMain());
    WindowValues values;
    for (auto it = releasedValues_.begin(); it != releasedValues_.end(); ++it) {
        if (it->first == activation) {
            values = std::move(it->second);
            releasedValues_.erase(it);
            break;
        }
    }
    if (ending_)
        throw ProgramEnding{};
    return values;
}

void Gui::release(std::string_view windowName)
{
    releaseWindow(window(windowName));
}

void Gui::closeBoxPressed(FormWindow& w)
{
    if (ending_ || failing_ || w.released)
        return;
    // Posted like any other entry: the release runs once the close event
    // has returned, and only when no action is executing.
    post(Action([this, name = w.name()] {
             if (FormWindow* open = findWindow(name))
                 releaseWindow(*open);
         }),
         w.name(), w.name() + ".close");
}

void Gui::releaseWindow(FormWindow& w)
{
    if (w.isMain()) {
        endProgram(0);
        return;
    }
    w.released = true;
    // What its controls held, for the activation that returns now.
    std::vector<std::pair<std::string, Value>> values;
    for (const Control& c : w.controls())
        values.emplace_back(c.name, readControl(c));
    releasedValues_.emplace_back(w.activation, WindowValues(w.name(), std::move(values)));
    w.hide();
    for (auto it = windows_.begin(); it != windows_.end(); ++it) {
        if (it->get() == &w) {
            FormWindow* gone = it->release();
            windows_.erase(it);
            // Its own button may be the one whose action released it: the
            // widget goes once control is back in the loop.
            gone->deleteLater();
            released_.emplace_back(gone);
            break;
        }
    }
    endInnermostActivation();
}

void Gui::endInnermostActivation()
{
    for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
        if (!it->activation || it->ending)
            continue;
        if (it->main)
            return;  // only the main window's own release ends its loop
        it->ending = true;
        it->loop->exit(0);
        return;
    }
}

void Gui::refuseInsideUnit(const std::string& what) const
{
    // What the operator is about to see or answer may confirm a change, so
    // the rule's unit must have committed it already; a loop entered inside
    // a unit would also let another action write into it.
    const store::WorkAreas& areas = program_.areas;
    if (areas.unitOpen())
        throw RuntimeError::verbatim(what + " inside a unit of work. Program terminated");
    if (areas.unitsRequired() && areas.uncommitted())
        throw RuntimeError::verbatim(what + " with table changes not committed. Program terminated");
}

void Gui::runLoop(bool activation, bool main, const std::function<void(QEventLoop&)>& started)
{
    refuseInsideUnit(activation ? "Window activated" : "Message box shown");
    QEventLoop loop;
    loops_.push_back(Loop{&loop, activation, main, false});
    // An action waiting in an activation is parked: the loop is idle and
    // takes posted actions. One waiting in a message box is still executing.
    const int executing = executing_;
    if (activation)
        executing_ = 0;
    if (started)
        started(loop);
    if (!loops_.back().ending)
        loop.exec();
    executing_ = executing;
    loops_.pop_back();
}

// ----------------------------------------------------------- the dispatcher

bool Gui::newPress(const std::string& source, std::uint64_t pressedAt)
{
    const auto interval = static_cast<std::uint64_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    for (auto& [name, last] : lastPress_) {
        if (name != source)
            continue;
        if (pressedAt >= last && pressedAt - last < interval)
            return false;
        last = pressedAt;
        return true;
    }
    lastPress_.emplace_back(source, pressedAt);
    return true;
}

void Gui::post(Action action, std::string windowName, std::string source, std::optional<std::uint64_t> pressedAt)
{
    if (pressedAt && !newPress(source, *pressedAt))
        return;  // dropped: the second press of a double-click
    QMetaObject::invokeMethod(
        &context_,
        [this, action = std::move(action), windowName = std::move(windowName), source = std::move(source)] {
            dispatch(action, windowName, source);
        },
        Qt::QueuedConnection);
}

void Gui::dispatch(const Action& action, const std::string& windowName, const std::string& source)
{
    if (ending_ || failing_ || executing_ > 0)
        return;  // dropped: an action is executing (a box, a printer wait)
    for (const std::string& running : sources_)
        if (running == source)
            return;  // dropped: this very button's action still waits
    if (!windowName.empty()) {
        const FormWindow* w = findWindow(windowName);
        if (w == nullptr || w->released)
            return;  // dropped: its window is gone
    }
    runAction(action, windowName, source);
}

bool Gui::settling() const
{
    // Only the innermost loop counts: one told to end below a loop still
    // running returns once that one has, and meanwhile the program is idle
    // in the loop on top.
    return !ending_ && !loops_.empty() && loops_.back().ending;
}

void Gui::postFailure(std::string message)
{
    QMetaObject::invokeMethod(
        &context_, [this, message = std::move(message)] { fail(message); }, Qt::QueuedConnection);
}

// ------------------------------------------------------------ message boxes

QWidget* Gui::boxOwner() const
{
    if (QWidget* active = QApplication::activeWindow())
        for (const auto& w : windows_)
            if (w.get() == active)
                return active;
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if ((*it)->activated && (*it)->isVisible())
            return it->get();
    return nullptr;
}

BoxAnswer Gui::messageBox(std::string_view text, std::string_view title, BoxIcon icon, bool yesNo)
{
    return messageBoxQt(toQt(text), title, icon, yesNo);
}

BoxAnswer Gui::messageBoxQt(const QString& text, std::string_view title, BoxIcon icon, bool yesNo)
{
    if (ending_)
        throw ProgramEnding{};
    refuseInsideUnit("Message box shown");
    QWidget* owner = icon == BoxIcon::Critical ? nullptr : boxOwner();
    QPointer<QMessageBox> box = new QMessageBox(owner);  // deleted below, or with its owner
    box->setText(text);
    box->setIcon(icon == BoxIcon::Information ? QMessageBox::Information
                 : icon == BoxIcon::Question  ? QMessageBox::Question
                                              : QMessageBox::Critical);
    box->setStandardButtons(yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
    box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // Kept above every other window of the program, the main window too
    // when the operator clicks it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    showCaption(*box, toQt(title));

    BoxAnswer answer = yesNo ? BoxAnswer::No : BoxAnswer::Ok;
    boxes_.push_back(box);
    runLoop(false, false, [&](QEventLoop& loop) {
        auto end = [this, &loop] {
            for (Loop& l : loops_)
                if (l.loop == &loop)
                    l.ending = true;
            loop.exit(0);
        };
        QObject::connect(box, &QMessageBox::finished, &loop, [&, end] {
            if (box && yesNo && box->clickedButton() == box->button(QMessageBox::Yes))
                answer = BoxAnswer::Yes;
            end();
        });
        // A box whose owner was released goes with it; the answer is its default.
        QObject::connect(box, &QObject::destroyed, &loop, end);
        box->show();
        bringToFront(*box);
    });
    std::erase_if(boxes_, [&](const QPointer<QMessageBox>& b) { return b.isNull() || b == box; });
    delete box.data();
    if (ending_)
        throw ProgramEnding{};
    return answer;
}

void Gui::MSGINFO(const Value& v)
{
    messageBox(valueText(v, program_.output.dateFormat()), "", BoxIcon::Information, false);
}

bool Gui::raiseIfOpen(std::string_view windowName)
{
    FormWindow* w = findWindow(windowName);
    if (w == nullptr)
        return false;
    if (w->activated) {
        w->showNormal();
        bringToFront(*w);
    }
    return true;
}

namespace {

// The notice window.
constexpr std::array kNoticeControls = {
    control::label("Label_1", {40, 30, 220, 40}, "Task Completed!!!", {.size = 20}),
};
constexpr WindowDescription kNoticeWindow{
    .name = "taskdone", .col = 629, .row = 309, .width = 307, .height = 131, .controls = kNoticeControls};

}  // namespace

void Gui::JOBCOMPLETED()
{
    refuseInsideUnit("Window: taskdone activated");
    if (raiseIfOpen(kNoticeWindow))
        return;
    DescribedWindow<kNoticeWindow>(*this).end();
    center(kNoticeWindow);
    activate(kNoticeWindow);
}

// ------------------------------------------------------ the action boundary

void Gui::runAction(const Action& action, std::string_view windowName, std::string_view fallbackName)
{
    if (ending_ || failing_ || !action)
        return;
    const std::string saved = program_.thisWindow;
    program_.thisWindow = std::string(windowName);
    // Executing from here until it returns or parks in an activation.
    struct Executing {
        Gui& gui;
        Executing(Gui& g, std::string source) : gui(g)
        {
            ++gui.executing_;
            gui.sources_.push_back(std::move(source));
        }
        ~Executing()
        {
            --gui.executing_;
            gui.sources_.pop_back();
        }
    } executing(*this, std::string(fallbackName));
    const bool printedBefore = printedInAction_;
    printedInAction_ = false;
    try {
        OperationScope scope(program_, action.operation.empty() ? std::string(fallbackName) : action.operation);
        action.run();
        // Back to the idle window: whatever the action changed was committed
        // by its rule's unit of work. A change left uncommitted (a write
        // outside a unit, a unit left without its commit) would reach the
        // disk with some later action, or never: a programming error.
        if (program_.areas.unitsRequired() && program_.areas.uncommitted())
            throw RuntimeError::verbatim(
                "Action: " + (action.operation.empty() ? std::string(fallbackName) : action.operation) +
                " left table changes outside a unit of work. Program terminated");
        // Input that arrived while the printer was waited for and has only
        // now been read goes the way of the rest.
        if (printedInAction_ && QCoreApplication::instance() != nullptr && !ending_)
            waitTurnForPrinter();
    } catch (const ProgramEnding&) {
        program_.faultTrace.reset();
    } catch (const RuntimeError& e) {
        const RuntimeError told = program_.areas.explained(e);
        fail(told.message(), told.causeLines());
    } catch (const std::exception& e) {
        fail(std::string("Error ") + e.what());
    }
    printedInAction_ = printedBefore;
    program_.thisWindow = saved;
}

void Gui::runProgram(std::string_view name, const std::function<void()>& body)
{
    runAction(Action(body, std::string(name)), "", name);
}

// ------------------------------------------------------- the program's end

void Gui::setFailureReport(FailureReport report)
{
    failureReport_ = std::move(report);
}

void Gui::fail(const std::string& message, const std::vector<std::string>& cause)
{
    if (failing_)
        return;
    failing_ = true;
    exitCode_ = std::max(exitCode_, 1);
    // The action under way is dropped whole: no close below records a
    // piece of it.
    program_.areas.dropAction();
    if (failureReport_) {
        failureReport_(message, cause);
    } else {
        // Without the program's report (the form layer's own tests) the
        // operator still learns of it, and the program still ends with 1.
        program_.faultTrace.reset();
        std::cerr << message << "\n";
        for (const std::string& line : cause)
            std::cerr << line << "\n";
    }
    endProgram(1);
}

void Gui::endProgram(int code)
{
    // The highest code asked for: 2 a script failure, 1 a fatal error.
    ending_ = true;
    exitCode_ = std::max(exitCode_, code);
    try {
        program_.closeFiles();
    } catch (const RuntimeError& e) {
        // A shut-down that cannot write is a fatal error like any other,
        // whichever way the program ends (never an exception through Qt).
        fail(e.message(), e.causeLines());
    }
    for (Loop& l : loops_) {
        l.ending = true;
        l.loop->exit(0);
    }
    for (const auto& w : windows_)
        w->hide();
    for (const QPointer<QMessageBox>& b : boxes_)
        if (b)
            b->hide();
}

}  // namespace qor::forms
