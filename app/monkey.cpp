/*
 * Drives the open program with random operator input, one action for each call of step(), and
 * writes a JUDGE line to standard error where a result disagrees with what was entered. A step
 * first judges the booking pressed in an earlier step and counts newly activated windows; then it
 * answers a box, sends a key, or picks a window and one of its controls and acts on it by its
 * kind. The choices come from the one generator random_, so the seed and the program's responses
 * decide the run. bookingPressed_, bookingDate_ and appointmentsBefore_ carry a booking from its
 * press to judge().
 */
#include "app/monkey.h"

#include "app/operator_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <array>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/names.h"
#include "forms/browse_grid.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms/date_box.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/text_entry.h"
#include "sales/drawer_count.h"
#include "sales/windows/cash_count.h"
#include "store/table_layouts.h"

namespace qor::app {

using forms::Control;
using forms::ControlKind;
using forms::FormWindow;

namespace {

// Texts an operator types or pastes: plain, Windows-1252, letters no table
// holds, numbers and near-numbers, several lines, dates, a long line.
constexpr std::array<std::string_view, 22> kTexts = {"Smith",
                                                     "Łukasz Nowak",
                                                     "Zoë Müller",
                                                     "12.50",
                                                     "-3",
                                                     "abc",
                                                     "1x",
                                                     "€ – “quoted”",
                                                     "Żółw",
                                                     "Иван",
                                                     "line one\nline two\r\nthree",
                                                     "",
                                                     "2pm",
                                                     "10/05/2017",
                                                     "99999999",
                                                     "0",
                                                     "  spaced  ",
                                                     "\t",
                                                     "a\"b\\c",
                                                     "😀",
                                                     "Y",
                                                     "Dvořák"};

// Keys sent singly, either to the widget with the focus or to a browse grid and its key target.
constexpr std::array<Qt::Key, 12> kKeys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,
                                           Qt::Key_Delete, Qt::Key_Down,  Qt::Key_Up,     Qt::Key_PageDown,
                                           Qt::Key_Home,   Qt::Key_End,   Qt::Key_Space,  Qt::Key_Backspace};

// Dates an operator types into a date field: whole ones, 29 February of a
// leap year and of a year without one, day first as the label reads, a
// month that is none, half a date, slashes typed.
constexpr std::array<std::string_view, 10> kDates = {"02292028",   "02/29/2028", "02292027",   "31/04/2026", "13012020",
                                                     "12/31/1999", "0704",       "07/04/2026", "00000000",   "1"};

// The windows of a sale and its payment, whose buttons take it on: favoured
// while they are on top, so a run sells, and reaches the dialogs and the
// print choice.
bool paymentStep(std::string_view window)
{
    for (std::string_view w : {"chargecustomer", "invoicing", "payment", "cardpay", "chqpay", "cashpay", "cashchange",
                               "printsize", "countcash", "cashtotal"})
        if (sameName(w, window))
            return true;
    return false;
}

}  // namespace

// The same seed gives the same row of draws, but a run repeats only if the program also answers
// the same way, since the number of windows, controls and rows bounds many draws.
Monkey::Monkey(forms::Program& program, QObject& context, std::uint32_t seed)
    : program_(program), context_(context), random_(seed)
{
}

// Returns 0 to count - 1. A count of 0 or 1 gives 0 without drawing, so a caller that indexes a
// list must rule out the empty one itself.
int Monkey::pick(int count)
{
    return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(random_);
}

// pick(100) gives 0 to 99, so chance(30) holds for 0 to 29, which is 30 in 100; chance(0) never
// holds.
bool Monkey::chance(int percent)
{
    return pick(100) < percent;
}

// Sends the events straight to the widget, and each is handled before the next is sent. A press
// can close the window and destroy the target, so the guard is asked before every event and the
// rest are dropped once it is null.
void Monkey::mouseClick(QWidget* target, bool twice)
{
    QPointer<QWidget> guard(target);
    auto send = [&](QEvent::Type type, std::uint64_t at) {
        if (!guard)
            return;
        const QPointF local(target->width() / 2.0, target->height() / 2.0);
        // Qt's buttons argument is the state after the event, hence no button on a release.
        QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(at);
        QCoreApplication::sendEvent(target, &event);
    };
    // Each click starts 1000 later than the one before, so two calls stay apart while the second
    // half of a double-click follows closely. From a clock_ of 5000 the events are stamped 6000,
    // 6010, 6080 and 6090.
    clock_ += 1000;
    send(QEvent::MouseButtonPress, clock_);
    send(QEvent::MouseButtonRelease, clock_ + 10);
    // In Qt's sequence the double-click event stands in place of the second press, and a release
    // follows it.
    if (twice) {
        send(QEvent::MouseButtonDblClick, clock_ + 80);
        send(QEvent::MouseButtonRelease, clock_ + 90);
    }
}

void Monkey::countReached()
{
    for (FormWindow* w : program_.gui.openWindows()) {
        // A window stays open over many steps; its activation number makes it count once, and a
        // window activated again under a new number counts again.
        if (!w->activated || w->released || seenActivations_.count(w->activation) != 0)
            continue;
        seenActivations_[w->activation] = true;
        // Lower case makes differing spellings of one window's name share a single count.
        std::string name = w->name();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ++reached_[name];
        // The total is judged when its window is first seen, and only while the count window is
        // still open, because the boxes that made the total are read from there.
        if (sameName(name, sales::kTotalWindow.name) && program_.gui.isOpen(sales::kCountWindow)) {
            // The total shown is the sum of the counts it was made from.
            std::array<Number, sales::kDrawerKinds> counts;
            for (std::size_t i = 0; i < sales::kDrawerKinds; ++i)
                counts[i] = program_.gui.value(sales::kCountBoxes[i]).number();
            const double expected = sales::drawerTotal(counts).value();
            const double shown = program_.gui.value(sales::kCountTotal).number().value();
            ++cashTotalsJudged_;
            // The tolerance is half a cent up to a total of 1e9 and grows in proportion above
            // that, as a double gets coarser: for 1e12 it is 5. A shown 100.01 against an expected
            // 100.00 is reported.
            if (std::fabs(expected - shown) > 0.005 * std::max(1.0, std::fabs(expected) * 1e-9))
                std::cerr << "monkey: JUDGE the cash count total shows " << shown << ", the counts make " << expected
                          << "\n";
        }
    }
}

// Compares the appointments table with what step() noted just before it pressed the booking
// button. It runs at the start of a later step, when the press has had its effect.
void Monkey::judge()
{
    if (!bookingPressed_)
        return;
    // Cleared before the checks, so one press is judged at most once.
    bookingPressed_ = false;
    const store::WorkArea& book = program_.areas.area(store::tables::kAppointments.workArea);
    const std::int64_t now = book.lastrec();
    // Without a whole date in the field the table must not have grown; an unchanged record count
    // is the good outcome and is counted as judged.
    if (!bookingDate_.isValid()) {
        ++bookingsJudged_;
        if (now != appointmentsBefore_)
            std::cerr << "monkey: JUDGE an appointment was booked while the date field held no whole date\n";
        return;
    }
    if (now <= appointmentsBefore_)
        return;  // the press was not taken (the second of a double-click, a box up)
    ++bookingsJudged_;
    // Records are numbered from 1, so the first one added since the press is appointmentsBefore_ +
    // 1: with 12 before, record 13 is read.
    const std::string stored = book.getAt(appointmentsBefore_ + 1, book.fieldIndex("DATE")).text();
    const std::string shown = bookingDate_.toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    // Only the first ten characters are compared, so whatever follows the date in the stored text
    // does not matter.
    if (stored.substr(0, shown.size()) != shown)
        std::cerr << "monkey: JUDGE the date field showed " << shown << ", the appointment holds " << stored << "\n";
}

// step() does not call this. It presses and types at random and counts the attempts in
// printPresses_, but does not itself check what came of them.
void Monkey::pressDuringPrint()
{
    // Whatever is pressed or typed now must come to nothing.
    std::vector<QWidget*> targets;
    // Buttons are gathered from all active, visible windows, not just the top one, so windows that
    // lie beneath are pressed as well.
    for (FormWindow* w : program_.gui.openWindows())
        if (w->activated && !w->released && w->isVisible())
            for (const Control& c : w->controls())
                if (c.kind == ControlKind::Button && c.widget->isVisible())
                    targets.push_back(c.widget);
    if (!targets.empty() && chance(70)) {
        mouseClick(targets[static_cast<std::size_t>(pick(static_cast<int>(targets.size())))], chance(30));
        ++printPresses_;
    }
    // The focus is asked for after the click, which may have moved it.
    if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && chance(50)) {
        sendKey(focus, QKeyCombination(Qt::Key_5));
        ++printPresses_;
    }
}

// Gives one line, such as: reached cashpay=2 payment=3; presses during print 4; bookings judged 1;
// cash totals judged 2.
std::string Monkey::report() const
{
    std::ostringstream out;
    out << "reached";
    for (const auto& [name, times] : reached_)
        out << " " << name << "=" << times;
    out << "; presses during print " << printPresses_ << "; bookings judged " << bookingsJudged_
        << "; cash totals judged " << cashTotalsJudged_;
    return out.str();
}

// Returns false when the program is ending or no active window is visible. True means the run can
// go on, even if this step found nothing to act on, such as a disabled control.
bool Monkey::step()
{
    forms::Gui& gui = program_.gui;
    if (gui.ending())
        return false;
    // Both come before any new action: a further booking press would overwrite the noted date and
    // record count, and an action may close a window not yet counted.
    judge();
    countReached();
    // A box on top: mostly answered, sometimes typed at or clicked around
    // (which its modality and the dispatcher must make harmless).
    if (QMessageBox* box = topBox(gui); box != nullptr && chance(70)) {
        const std::array<QMessageBox::StandardButton, 3> answers = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No};
        // A box need not have the button drawn, so up to three draws are made. With an OK button
        // alone, all three miss in 8 of 27 cases, and Return is sent instead.
        for (int tries = 0; tries < 3; ++tries)
            if (QAbstractButton* b = box->button(answers[static_cast<std::size_t>(pick(3))])) {
                // The click may end the box, so nothing touches it afterwards.
                b->click();
                return true;
            }
        sendKey(box, QKeyCombination(Qt::Key_Return));
        return true;
    }

    // Enter, Escape, Tab ... to whatever has the keyboard.
    if (chance(8)) {
        if (QWidget* focus = QApplication::focusWidget()) {
            const Qt::Key key = kKeys[static_cast<std::size_t>(pick(kKeys.size()))];
            sendKey(focus, QKeyCombination(key));
        }
        return true;
    }

    std::vector<FormWindow*> windows;
    // The same test as in countReached(), plus visibility: a window not yet activated or already
    // released takes no input.
    for (FormWindow* w : gui.openWindows())
        if (w->activated && !w->released && w->isVisible())
            windows.push_back(w);
    if (windows.empty())
        return false;
    // The window on top (the latest) most often, as an operator works.
    FormWindow* w =
        chance(50) ? windows.back() : windows[static_cast<std::size_t>(pick(static_cast<int>(windows.size())))];

    // The main window is driven through its menu alone; the control handling further down is not
    // reached for it.
    if (w->isMain()) {
        if (!chance(60))
            return true;
        // A menu item, never the one that ends the program.
        std::vector<QAction*> entries;
        // Only menu bar entries that open a menu count, and just the actions directly in that
        // menu. The caption is read from the qorCaption property, not from the action's text.
        for (QAction* drop : w->menuBar()->actions())
            if (QMenu* menu = drop->menu())
                for (QAction* entry : menu->actions())
                    if (!entry->property("qorCaption").toString().contains(QLatin1String("shut down")))
                        entries.push_back(entry);
        // trigger() runs the handlers connected to the entry before it returns.
        if (!entries.empty())
            entries[static_cast<std::size_t>(pick(static_cast<int>(entries.size())))]->trigger();
        return true;
    }
    if (chance(6)) {
        // Closing may end the window, so w is not used again.
        w->close();  // the close box
        return true;
    }
    const std::deque<Control>& controls = w->controls();
    if (controls.empty())
        return true;
    const Control* target = &controls[static_cast<std::size_t>(pick(static_cast<int>(controls.size())))];
    // From here the evenly drawn target may be replaced, but only in the top window, so that a
    // sale moves forward more often than pure chance would take it.
    if (w == windows.back() && paymentStep(w->name()) && chance(40)) {
        // On with the payment: one of its buttons.
        std::vector<const Control*> buttons;
        // The kind is tested first because the cast to QAbstractButton holds only for buttons.
        // "Close Window" is left out, since it would break off the sale.
        for (const Control& b : controls)
            if (b.kind == ControlKind::Button &&
                static_cast<QAbstractButton*>(b.widget)->text() != QLatin1String("Close Window"))
                buttons.push_back(&b);
        if (!buttons.empty())
            target = buttons[static_cast<std::size_t>(pick(static_cast<int>(buttons.size())))];
    }
    // No list window is among the payment windows, so this never overrides a button chosen above.
    // A target that is already the grid is left alone.
    if (w == windows.back() && target->kind != ControlKind::Browse && chance(50)) {
        // A pick list on top: mostly a row picked from it, as a sale goes on.
        for (std::string_view list : {"listserv", "listprod", "listcust"})
            if (sameName(w->name(), list))
                for (const Control& g : controls)
                    if (g.kind == ControlKind::Browse)
                        target = &g;
    }
    const Control& c = *target;
    QWidget* widget = c.widget;
    // An operator could not use a hidden or disabled control either; the step is spent without an
    // action.
    if (!widget->isVisible() || !widget->isEnabled())
        return true;
    // Drawn before the control's kind is looked at, so these draws are used up even when the
    // control takes no text.
    const std::string_view chosen = kTexts[static_cast<std::size_t>(pick(kTexts.size()))];
    QString typed = QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
    // "99999999" becomes 320 characters; the empty text stays empty.
    if (chance(3))
        typed = typed.repeated(40);  // far too long for any field

    // Controls that take text are finished here and do not reach the switch.
    if (takesTyping(c.kind)) {
        if (chance(50)) {
            forms::typeInto(widget, typed);  // pasted
        } else {
            // typeQueued() is given no widget, only the context and the text, so the focus has to
            // be set beforehand.
            widget->setFocus();
            typeQueued(context_, typed);  // key by key, as fast typing arrives
        }
        return true;
    }
    switch (c.kind) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
            // The date and the record count are noted before the press, because the press itself
            // may add the record or change the field. Both ways of pressing below are covered.
            if (c.kind == ControlKind::Button && sameName(w->name(), "Makeappointment") && sameName(c.name, "enter")) {
                bookingPressed_ = true;
                const Control* field = w->findControl("dateentry");
                // Without the field the date is a null QDate, which judge() treats as no whole
                // date.
                bookingDate_ = field != nullptr ? static_cast<forms::DateBox*>(field->widget)->date() : QDate();
                appointmentsBefore_ = program_.areas.area(store::tables::kAppointments.workArea).lastrec();
            }
            // In all, 40 of 100 button presses go through mouse events, 16 of them as
            // double-clicks; 60 go through clickControl(), 15 of those twice.
            if (c.kind == ControlKind::Button && chance(40)) {
                // As the window system delivers it, once or double-clicked.
                mouseClick(widget, chance(40));
                return true;
            }
            clickControl(c);
            if (chance(25) && c.kind == ControlKind::Button)
                clickControl(c);  // two presses a script makes
            return true;
        case ControlKind::Image:
            // As for buttons, but an image never starts a booking to judge.
            if (chance(40)) {
                mouseClick(widget, chance(40));
                return true;
            }
            clickControl(c);
            if (chance(25))
                clickControl(c);
            return true;
        case ControlKind::DatePicker: {
            if (chance(40)) {
                // pick(60) adds 0 to 59 days, so the date lies between 1 September and 30 October
                // 2017.
                pickDate(c, QDate(2017, 9, 1).addDays(pick(60)));
                return true;
            }
            // Typed digit by digit, after a click (which selects a date the
            // program put there) or with the caret where it was.
            if (chance(50))
                mouseClick(widget, false);
            else
                widget->setFocus(Qt::TabFocusReason);
            // kDates holds only digits and slashes, so Latin-1 is enough here, unlike kTexts,
            // which needs UTF-8.
            const std::string_view date = kDates[static_cast<std::size_t>(pick(kDates.size()))];
            typeQueued(context_, QString::fromLatin1(date.data(), static_cast<qsizetype>(date.size())));
            return true;
        }
        case ControlKind::MonthCalendar:
            pickDate(c, QDate(2017, 9, 1).addDays(pick(60)));
            return true;
        case ControlKind::Browse: {
            auto* grid = static_cast<forms::BrowseGrid*>(widget);
            // Read once and used for both the emptiness test and the bound of the draw.
            const std::int64_t rows = grid->rowCount();
            grid->setFocus();
            // In the service and product lists a double-click is drawn in 60 of 100 cases, plus a
            // fifth of the other 40, so 68 in all. Elsewhere, the customer list included, it is
            // 20.
            const bool pickList = sameName(w->name(), "listserv") || sameName(w->name(), "listprod");
            const int what = pickList && chance(60) ? 1 : pick(5);
            // With no rows, a draw of 0 or 1 falls through to the last branch and sends a key. The
            // cap of 1000 keeps the row count within an int and the picks near the top of a long
            // table.
            if (what == 0 && rows > 0) {
                grid->highlightRow(pick(static_cast<int>(std::min<std::int64_t>(rows, 1000))));
            } else if (what == 1 && rows > 0) {
                grid->doubleClickCell(pick(static_cast<int>(std::min<std::int64_t>(rows, 1000))),
                                      pick(grid->model().columnCount()));
            } else if (what == 2) {
                // The grid's keys may belong to another widget. Only then is text put in first;
                // the key that follows goes to whichever of the two it is.
                QWidget* target = keyTarget(c);
                if (target != grid)
                    forms::typeInto(target, typed);
                sendKey(target, QKeyCombination(kKeys[static_cast<std::size_t>(pick(kKeys.size()))]));
            } else if (what == 3) {
                sendKey(grid, QKeyCombination(Qt::AltModifier, Qt::Key_A));
            } else {
                sendKey(grid, QKeyCombination(kKeys[static_cast<std::size_t>(pick(kKeys.size()))]));
            }
            return true;
        }
        default:  // a label; the boxes one types into are above
            return true;
    }
}

}  // namespace qor::app
