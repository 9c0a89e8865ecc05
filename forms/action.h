// What a button, picture, menu item, grid double-click or init action runs.
//
// An action is a callable plus the name of the operation it starts, which
// goes on the operation stack while it runs (for the "Called from" lines of
// an error report). Every action runs through Gui::runAction, the one place
// where runtime errors are caught.
//
//   w.button("Addcust", {40, 290}, "Add Customer", {[&] { ADDCUST(p); }, "ADDCUST"});
//   w.button("Done", {440, 290}, "Complete", [&] { p.gui.release("customers"); });
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>

namespace qor::forms {

struct Action {
    std::function<void()> run;
    // Pushed on the operation stack while the action runs; when empty, the
    // layer names the action after its window and control ("customers.Done").
    std::string operation;

    Action() = default;
    template <typename F>
    requires(std::invocable<F&> && !std::same_as<std::remove_cvref_t<F>, Action>)
        Action(F f, std::string operationName = {})
        : run(std::move(f)), operation(std::move(operationName))
    {
    }

    explicit operator bool() const { return static_cast<bool>(run); }
};

}  // namespace qor::forms
