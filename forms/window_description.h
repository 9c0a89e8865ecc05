// A window as constant data: its name, caption, place and size, and each
// control's kind, name, place, text and font, in the order the window
// creates them (which is also the tab order). With it comes the typed
// handle of one control, ControlOf<kWindow>, which Gui::value, setValue,
// refresh and the values of a released window take.
//
//   constexpr std::array kCardControls = {
//       control::label("Label_1", {10, 10, 292, 40}, "ENTER THE LAST 4 DIGITS"),
//       control::textBox("cardnum", {90, 60, 120, 24}, "card", {.size = 12}),
//       control::closeButton("Button_1", {80, 100, 150, 28}, "Process payment"),
//   };
//   constexpr WindowDescription kCardPay{.name = "cardpay", .width = 330, .height = 180,
//                                        .controls = kCardControls};
//   constexpr ControlOf<kCardPay> kCardNumber{"cardnum"};
//
// Promises, checked while compiling:
//  - A handle names a control of its window: ControlOf<kCardPay>{"cardnum"}
//    with a name the description does not hold stops the build (the error
//    names noSuchControlInThisWindow), and a handle of one window is another
//    type than a handle of the next, so it cannot be handed where the other
//    window's control is wanted.
//  - A description a handle is made of holds no control name twice (names
//    are matched without regard to case, as the running program matches
//    them) and no empty name.
// Names are compared as written while compiling: the program spells each
// name the way its window does.
#pragma once

#include <span>
#include <string_view>

#include "forms/window_spec.h"

namespace qor::forms {

class Program;

// A program operation a button or picture starts, and the name it goes on
// the operation stack under.
struct FormOperation {
    void (*run)(Program&) = nullptr;
    std::string_view name = {};
};

// One control of a window's description.
struct ControlDescription {
    enum class Kind {
        Label,
        TextBox,
        NumericBox,
        MaskedNumericBox,  // `text` is the mask ("9999999.99"); starts at 0
        CheckBox,
        Button,         // runs `operation`, or the action the window binds to it
        Picture,        // `text` is the picture file; a click runs `operation` or the bound action
        CloseButton,    // releases the window
        DatePicker,     // starts at today's date
        MonthCalendar,  // starts at today's date; takes its own size
        RichEdit,
        Browse,  // its columns and table are bound when the window is defined
    };
    Kind kind;
    std::string_view name;
    Box box;
    std::string_view text = {};  // caption, first text, picture file or mask
    Style style = {};
    bool ticked = false;  // check box
    FormOperation operation = {};
};

// The words a window's control list is written in.
namespace control {
using Kind = ControlDescription::Kind;
constexpr ControlDescription label(std::string_view name, Box box, std::string_view caption, Style style = {})
{
    return {Kind::Label, name, box, caption, style};
}
constexpr ControlDescription textBox(std::string_view name, Box box, std::string_view text = {}, Style style = {})
{
    return {Kind::TextBox, name, box, text, style};
}
constexpr ControlDescription numericBox(std::string_view name, Box box, std::string_view text = {}, Style style = {})
{
    return {Kind::NumericBox, name, box, text, style};
}
constexpr ControlDescription maskedNumericBox(std::string_view name, Box box, std::string_view mask, Style style = {})
{
    return {Kind::MaskedNumericBox, name, box, mask, style};
}
constexpr ControlDescription checkBox(std::string_view name, Box box, std::string_view caption, bool ticked,
                                      Style style = {})
{
    return {Kind::CheckBox, name, box, caption, style, ticked};
}
constexpr ControlDescription button(std::string_view name, Box box, std::string_view caption,
                                    FormOperation operation = {}, Style style = {})
{
    return {Kind::Button, name, box, caption, style, false, operation};
}
constexpr ControlDescription picture(std::string_view name, Box box, std::string_view file,
                                     FormOperation operation = {})
{
    return {Kind::Picture, name, box, file, {}, false, operation};
}
constexpr ControlDescription closeButton(std::string_view name, Box box, std::string_view caption, Style style = {})
{
    return {Kind::CloseButton, name, box, caption, style};
}
constexpr ControlDescription datePicker(std::string_view name, Box box, Style style = {})
{
    return {Kind::DatePicker, name, box, {}, style};
}
constexpr ControlDescription monthCalendar(std::string_view name, Box box, Style style = {})
{
    return {Kind::MonthCalendar, name, box, {}, style};
}
constexpr ControlDescription richEdit(std::string_view name, Box box, std::string_view text = {}, Style style = {})
{
    return {Kind::RichEdit, name, box, text, style};
}
constexpr ControlDescription browse(std::string_view name, Box box, Style style = {})
{
    return {Kind::Browse, name, box, {}, style};
}
}  // namespace control

struct WindowDescription {
    std::string_view name;
    std::string_view caption = {};
    int col = 0;  // outer place and size (window_spec.h)
    int row = 0;
    int width = 0;
    int height = 0;
    std::span<const ControlDescription> controls = {};
    WindowKind kind = WindowKind::Standard;
    std::string_view icon = {};  // picture file of the window icon (main window)
    bool helpButton = false;     // "?" in the title bar

    // The control named `control` exactly as written; nullptr when none.
    constexpr const ControlDescription* find(std::string_view control) const
    {
        for (const ControlDescription& c : controls)
            if (c.name == control)
                return &c;
        return nullptr;
    }
};

namespace description {
constexpr char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return false;
    return true;
}
}  // namespace description

// True when the window has a name and no control name is empty or given
// twice (without regard to case).
constexpr bool wellFormed(const WindowDescription& window)
{
    if (window.name.empty())
        return false;
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        if (window.controls[i].name.empty())
            return false;
        for (std::size_t j = i + 1; j < window.controls.size(); ++j)
            if (description::sameName(window.controls[i].name, window.controls[j].name))
                return false;
    }
    return true;
}

// Not defined on purpose: reaching it while compiling a ControlOf stops the
// build, and the compiler's message names it.
void noSuchControlInThisWindow();

// The handle of one control of window W, made only while compiling (where
// W's definition is seen); once made, it may be declared and handed on
// like any constant.
template <const WindowDescription& W>
class ControlOf {
public:
    consteval ControlOf(std::string_view name) : name_(lookUp(name)) {}
    static constexpr const WindowDescription& window() { return W; }
    constexpr std::string_view name() const { return name_; }

private:
    static consteval std::string_view lookUp(std::string_view name)
    {
        static_assert(wellFormed(W), "a window description names a control twice, or a control or itself not at all");
        if (const ControlDescription* c = W.find(name))
            return c->name;
        noSuchControlInThisWindow();
        return {};
    }
    std::string_view name_;
};

}  // namespace qor::forms
