/*
 * Builds a window from its constant description by turning each entry into a call on a
 * WindowDefinition. The constructor opens the definition at once, while bindAction and bindGrid
 * only check a binding and store it. Then end() walks the description, matches each control with
 * its stored binding by name and moves that binding into the new control. Binds therefore have to
 * come before end(), and end() is meant to run once.
 */
#include "forms/described_window.h"

#include "core/error.h"
#include "forms/gui.h"
#include "forms/program.h"

namespace qor::forms {

namespace {

// The description's text views are copied into strings, so the spec owns its text. The designated
// initialisers have to stay in WindowSpec's declaration order to compile.
WindowSpec specOf(const WindowDescription& w, Action init)
{
    return {.name = std::string(w.name),
            .caption = std::string(w.caption),
            .col = w.col,
            .row = w.row,
            .width = w.width,
            .height = w.height,
            .kind = w.kind,
            .icon = std::string(w.icon),
            .init = std::move(init),
            .helpButton = w.helpButton};
}

// Returns the error for the caller to throw. Window "taskdone", control "Label_1" and "is bound
// twice" give "Control: Label_1 Of taskdone is bound twice. Program Terminated".
RuntimeError misuse(std::string_view window, std::string_view control, std::string_view what)
{
    return RuntimeError::verbatim("Control: " + std::string(control) + " Of " + std::string(window) + " " +
                                  std::string(what) + ". Program Terminated");
}

}  // namespace

// Only a reference to the description is kept, so it must outlive the builder.
WindowBuilder::WindowBuilder(Gui& gui, const WindowDescription& window, Action init)
    : gui_(gui), window_(window), definition_(gui.defineWindow(specOf(window, std::move(init))))
{
}

const ControlDescription& WindowBuilder::described(std::string_view control) const
{
    const ControlDescription* c = window_.find(control);
    if (c == nullptr)
        throw misuse(window_.name, control, "Not defined");
    return *c;
}

// Null is a normal answer here: end() asks for every control, bound or not. The pointer holds only
// until the next push_back on bound_.
WindowBuilder::Bound* WindowBuilder::bound(std::string_view control)
{
    for (Bound& b : bound_)
        if (b.control == control)
            return &b;
    return nullptr;
}

void WindowBuilder::bindAction(std::string_view control, Action action)
{
    const ControlDescription& c = described(control);
    using Kind = ControlDescription::Kind;
    // A close button is refused too, since end() gives it its own action.
    if ((c.kind != Kind::Button && c.kind != Kind::Picture) || c.operation.run != nullptr)
        throw misuse(window_.name, control, "takes no bound action");
    if (bound(control) != nullptr)
        throw misuse(window_.name, control, "is bound twice");
    bound_.push_back({std::string(control), std::move(action), {}, false});
}

void WindowBuilder::bindGrid(std::string_view control, BrowseSpec grid)
{
    // Because of this check, end() can take the grid of a Browse control's binding without asking
    // what was bound.
    if (described(control).kind != ControlDescription::Kind::Browse)
        throw misuse(window_.name, control, "is no browse grid");
    if (bound(control) != nullptr)
        throw misuse(window_.name, control, "is bound twice");
    bound_.push_back({std::string(control), {}, std::move(grid), true});
}

void WindowBuilder::end()
{
    if (!definition_.isNew())
        return;
    Program& p = gui_.program();
    const std::string_view window = window_.name;
    using Kind = ControlDescription::Kind;
    for (const ControlDescription& c : window_.controls) {
        Bound* b = bound(c.name);
        // Call it at most once per control, as a bound action is moved out. The operation's
        // function pointer is captured by value because the action runs long after this loop.
        auto actionOf = [&]() -> Action {
            if (c.operation.run != nullptr)
                return {[&p, run = c.operation.run] { run(p); }, std::string(c.operation.name)};
            if (b != nullptr)
                return std::move(b->action);
            return {};
        };
        switch (c.kind) {
            case Kind::Label:
                definition_.label(c.name, c.box, c.text, c.style);
                break;
            case Kind::TextBox:
                definition_.textBox(c.name, c.box, c.text, c.style);
                break;
            case Kind::NumericBox:
                definition_.numericBox(c.name, c.box, c.text, c.style);
                break;
            case Kind::MaskedNumericBox:
                definition_.maskedNumericBox(c.name, c.box, c.text, {}, c.style);
                break;
            case Kind::CheckBox:
                definition_.checkBox(c.name, c.box, c.text, c.ticked, c.style);
                break;
            case Kind::Button: {
                Action action = actionOf();
                if (!action)
                    throw misuse(window, c.name, "has no action");
                definition_.button(c.name, c.box, c.text, std::move(action), c.style);
                break;
            }
            // Unlike a button, a picture may go without an action; the empty one is passed on.
            case Kind::Picture:
                definition_.image(c.name, c.box, c.text, actionOf());
                break;
            case Kind::CloseButton:
                // The click comes after the builder is gone, so the lambda captures the program
                // and a view of the description's name, whose characters must still exist then.
                definition_.button(
                    c.name, c.box, c.text, [&p, window] { p.gui.release(window); }, c.style);
                break;
            case Kind::DatePicker:
                definition_.datePicker(c.name, c.box, {}, c.style);
                break;
            case Kind::MonthCalendar:
                definition_.monthCalendar(c.name, c.box, {}, c.style);
                break;
            case Kind::RichEdit:
                definition_.richEdit(c.name, c.box, c.text, c.style);
                break;
            case Kind::Browse:
                if (b == nullptr)
                    throw misuse(window, c.name, "has no columns");
                definition_.browse(c.name, c.box, std::move(b->grid), c.style);
                break;
        }
    }
    definition_.end();
}

}  // namespace qor::forms
