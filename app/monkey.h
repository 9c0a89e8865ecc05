// The monkey: seeded random operator input over every open window, for
// finding what an operator's hands break (a crash, a sanitizer report, an
// action done twice, a table left unsound).
//
// Each step is one thing an operator does: types or pastes a text (Latin-1,
// Windows-1252, letters no table holds such as "Ł", several lines, very
// long), types keys one by one, clicks or double-clicks a button, picture
// or check box, picks a date, highlights, double-clicks or edits a grid row,
// presses Enter, Escape, Tab, Delete or Alt+A, chooses a main-menu item,
// closes a window by its close box, or answers the message box on top.
// Everything goes through Qt as the operator's input does (so through the
// form layer's one dispatcher), nothing calls an operation directly.
//
// Promises: the same seed over the same working folder and clock makes the
// same choices. The program is never ended by the monkey: neither the main
// window's close box nor "shut down software" is chosen.
#pragma once

#include <cstdint>
#include <random>

class QObject;

namespace qor::forms {
class Program;
}

namespace qor::app {

class Monkey {
public:
    Monkey(forms::Program& program, QObject& context, std::uint32_t seed);
    // One operator action; false when no window was there to act on.
    bool step();

private:
    forms::Program& program_;
    QObject& context_;  // the keys typed one by one are queued with it
    std::mt19937 random_;
    int pick(int count);  // 0 .. count-1
    bool chance(int percent);
};

}  // namespace qor::app
