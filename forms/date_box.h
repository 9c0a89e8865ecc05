// The date field: a date as the program writes it, month/day/four-digit
// year ("09/25/2017"), typed part by part or picked from a drop-down
// calendar.
//
// Promises:
//  - Reached by a click as well as by Tab: the click that brings the focus
//    selects the whole date while it is the one the program put there
//    (text_entry.h), so the digits typed next make a new date; later clicks
//    place the caret on a digit.
//  - Digits fill the month, the day and the year in turn; the slashes are
//    the box's own, and "/" (or "-", ".") moves to the next part. Backspace
//    and Delete empty a digit. No other character is taken.
//  - Each part is checked as soon as it is whole (a month 01 to 12, a day
//    that month can have) and the whole date as soon as the year is (29
//    February only in a leap year). A digit that would make something that
//    cannot be a date is refused with the beep and the refusal hint
//    (text_entry.h) and the box keeps what it held: another date never
//    takes its place.
//  - Its value is the date it shows; none (an empty date) while it does
//    not hold a whole one.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QString>
#include <array>
#include <string_view>

class QCalendarWidget;

namespace qor::forms {

class Gui;

class DateBox : public QLineEdit {
public:
    explicit DateBox(QWidget* parent);

    // The date shown; invalid while the box holds no whole date.
    QDate date() const;
    // Shows `date` (valid) as month/day/year.
    void setDate(const QDate& date);
    // Takes `text` as typed over the whole box: its digits, month, day and
    // year in turn (the script player's "type"). Refused whole, with the
    // hint, when they cannot make a date.
    void typeText(const QString& text);
    // The drop-down calendar, on the date shown (or today's page).
    void showCalendar();
    // Beeps and shows the hint that the box holds no whole date.
    void refuseIncomplete();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    using Digits = std::array<QChar, 8>;  // MMDDYYYY, '_' where none is typed
    static QString shown(const Digits& digits);
    // Why `digits` cannot make a date, or empty when they still can.
    static bool possible(const Digits& digits);
    // Shows `digits` with the caret before digit `slot` (8: at the end), or
    // refuses them, keeping what the box held.
    bool take(const Digits& digits, int slot);
    int slotAtCaret() const;
    void refuse(const Digits& digits);

    Digits digits_;
    QCalendarWidget* calendar_ = nullptr;
};

}  // namespace qor::forms
