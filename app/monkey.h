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
// Buttons are also pressed and double-clicked with mouse events that carry
// the window system's times (80 ms apart), dates are typed digit by digit
// (impossible ones too), the payment dialogs and the print choice are
// favoured when they are on top, and while the program waits for a printer
// the monkey goes on clicking and typing (all of which must be discarded).
// Everything goes through Qt as the operator's input does (so through the
// form layer's one dispatcher), nothing calls an operation directly.
//
// It judges as it goes, and says "monkey: JUDGE" on standard error when a
// judgement fails: a booking stores the date its date field showed when
// "Set appt" was pressed (none when the field held no whole date), and the
// cash count's total is the sum of the counts it was given.
//
// Promises: the same seed over the same working folder and clock makes the
// same choices. The program is never ended by the monkey: neither the main
// window's close box nor "shut down software" is chosen.
#pragma once

#include <QDate>
#include <cstdint>
#include <map>
#include <random>
#include <string>

class QObject;
class QWidget;

namespace qor::forms {
class Program;
}

namespace qor::app {

class Monkey {
public:
    Monkey(forms::Program& program, QObject& context, std::uint32_t seed);
    // One operator action; false when no window was there to act on.
    bool step();
    // Clicks and keys while the program waits for a printer.
    void pressDuringPrint();
    // What the run reached and judged, for the end of the run: one line.
    std::string report() const;

private:
    void judge();
    void countReached();
    // Mouse press and release on `target`, as the window system delivers
    // them, at the monkey's clock `at` (ms); twice 80 ms apart for a
    // double-click.
    void mouseClick(QWidget* target, bool twice);
    std::uint64_t clock_ = 1000;  // the window-system time the monkey's events carry
    std::map<std::string, int> reached_;
    std::map<std::uint64_t, bool> seenActivations_;
    int printPresses_ = 0;
    int bookingsJudged_ = 0;
    int cashTotalsJudged_ = 0;
    // A "Set appt" pressed in the last step: what the date field showed
    // (invalid: no whole date) and how many appointments there were.
    bool bookingPressed_ = false;
    QDate bookingDate_;
    std::int64_t appointmentsBefore_ = 0;
    forms::Program& program_;
    QObject& context_;  // the keys typed one by one are queued with it
    std::mt19937 random_;
    int pick(int count);  // 0 .. count-1
    bool chance(int percent);
};

}  // namespace qor::app
