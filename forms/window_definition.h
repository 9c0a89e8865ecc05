// The fluent definition of one window and its controls, written like the
// form tables it comes from:
//
//   auto w = p.gui.defineWindow({.name = "customers", .col = 571, .row = 177,
//                                .width = 576, .height = 395});
//   w.label("Name", {40, 50, 100, 20}, "Your Name");
//   w.label("Label_8", {50, 10, 200, 30}, "Customer Records", {.size = 18});
//   w.button("Addcust", {40, 290}, "Add Customer", {[&] { ADDCUST(p); }, "ADDCUST"});
//   w.textBox("custname", {140, 50, 220, 20});
//   w.end();
//   p.gui.center("customers");
//   p.gui.activate("customers");
//
// Controls are created in the order they are defined, which is also the tab
// order. Defining a control name twice in one window is a programming error.
// When the window's name was already open, defineWindow hands back a
// definition that ignores its controls: the open window stays as it is and
// activating it brings it to the front. Operations avoid even that by
// starting with Gui::raiseIfOpen.
#pragma once

#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/number.h"
#include "forms/window_spec.h"

namespace qor::forms {

class Gui;
class FormWindow;

class WindowDefinition {
public:
    WindowDefinition& label(std::string_view name, Box box, std::string_view caption, Style style = {});
    WindowDefinition& textBox(std::string_view name, Box box, std::string_view text = {}, Style style = {});
    // Accepts a signed decimal number only (see numeric_filter.h).
    WindowDefinition& numericBox(std::string_view name, Box box, std::string_view text = {}, Style style = {});
    // Numeric entry shaped by `mask` ("9999999.99": digit places and a point).
    WindowDefinition& maskedNumericBox(std::string_view name, Box box, std::string_view mask, Number initial = {},
                                       Style style = {});
    WindowDefinition& button(std::string_view name, Box box, std::string_view caption, Action action, Style style = {});
    WindowDefinition& checkBox(std::string_view name, Box box, std::string_view caption, bool ticked = false,
                               Style style = {});
    // The picture scaled inside the box, proportions kept, centred; a missing
    // or unreadable file leaves the box empty.
    WindowDefinition& image(std::string_view name, Box box, std::string_view pictureFile, Action onClick = {});
    // An empty date shows today's date.
    WindowDefinition& datePicker(std::string_view name, Box box, Date initial = {}, Style style = {});
    // Only col and row are used: the calendar takes its own size.
    WindowDefinition& monthCalendar(std::string_view name, Box box, Date initial = {}, Style style = {});
    WindowDefinition& richEdit(std::string_view name, Box box, std::string_view text = {}, Style style = {});
    WindowDefinition& browse(std::string_view name, Box box, BrowseSpec spec, Style style = {});
    // A drop-down of the main window's menu bar (main window only).
    WindowDefinition& menu(std::string_view dropDown, std::vector<MenuItem> items);

    // Ends the definition; only then may the window be centred or activated.
    void end();

    // False when the name was already open and this definition is ignored.
    bool isNew() const { return window_ != nullptr; }

private:
    friend class Gui;
    WindowDefinition(Gui& gui, FormWindow* window) : gui_(gui), window_(window) {}
    Gui& gui_;
    FormWindow* window_;  // nullptr: the name was open, the definition is ignored
};

}  // namespace qor::forms
