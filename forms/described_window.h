// Defines a window from its constant description (window_description.h):
//
//   DescribedWindow<kCharge> w(p.gui, {[&p] { WIPECART(p); }, "WIPECART"});
//   w.bind(kCart, BrowseSpec{...});          // a grid's columns and table
//   w.bind(kPay, {[&p] { payNow(p); }, "PAYBILL"});   // an action with state
//   w.end();
//
// The window itself is defined when the object is made; its controls, in
// the description's order, when end() is called. A button or picture runs
// the operation its description names, or else the action bound to it; a
// close button releases the window. A bind is taken only for a control of
// this window (ControlOf<W>), checked while compiling.
//
// Errors (programming errors, RuntimeError with the program's own text):
// a browse grid without its columns bound, a button with neither an
// operation nor a bound action, a bind for a control that takes none, or
// a control bound twice.
// When the window's name was open, everything is ignored and the open
// window stays as it is (as with Gui::defineWindow).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/action.h"
#include "forms/window_definition.h"
#include "forms/window_description.h"
#include "forms/window_spec.h"

namespace qor::forms {

class Gui;

// What every DescribedWindow does; the template only types the binds.
class WindowBuilder {
public:
    WindowBuilder(Gui& gui, const WindowDescription& window, Action init);
    void bindAction(std::string_view control, Action action);
    void bindGrid(std::string_view control, BrowseSpec grid);
    void menu(std::string_view dropDown, std::vector<MenuItem> items) { definition_.menu(dropDown, std::move(items)); }
    void end();

private:
    struct Bound {
        std::string control;
        Action action;
        BrowseSpec grid;
        bool isGrid;
    };
    const ControlDescription& described(std::string_view control) const;
    Bound* bound(std::string_view control);

    Gui& gui_;
    const WindowDescription& window_;
    WindowDefinition definition_;
    std::vector<Bound> bound_;
};

template <const WindowDescription& W>
class DescribedWindow {
public:
    explicit DescribedWindow(Gui& gui, Action init = {}) : builder_(gui, W, std::move(init)) {}
    DescribedWindow& bind(ControlOf<W> control, Action action)
    {
        builder_.bindAction(control.name(), std::move(action));
        return *this;
    }
    DescribedWindow& bind(ControlOf<W> control, BrowseSpec grid)
    {
        builder_.bindGrid(control.name(), std::move(grid));
        return *this;
    }
    // A drop-down of the main window's menu bar.
    DescribedWindow& menu(std::string_view dropDown, std::vector<MenuItem> items)
    {
        builder_.menu(dropDown, std::move(items));
        return *this;
    }
    // Creates the controls and ends the definition.
    void end() { builder_.end(); }

private:
    WindowBuilder builder_;
};

}  // namespace qor::forms
