#include "app/monkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <array>
#include <string_view>
#include <vector>

#include "forms/browse_grid.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/text_entry.h"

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

constexpr std::array<Qt::Key, 12> kKeys = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab,
                                           Qt::Key_Delete, Qt::Key_Down,  Qt::Key_Up,     Qt::Key_PageDown,
                                           Qt::Key_Home,   Qt::Key_End,   Qt::Key_Space,  Qt::Key_Backspace};

void sendKey(QWidget* target, int code, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
}

QString keyText(Qt::Key key)
{
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QString(QChar(0x1b));
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        case Qt::Key_Space:
            return QStringLiteral(" ");
        case Qt::Key_Backspace:
            return QString(QChar(0x08));
        default:
            return {};
    }
}

QMessageBox* topBox(forms::Gui& gui)
{
    for (auto it = gui.openBoxes().rbegin(); it != gui.openBoxes().rend(); ++it)
        if (*it)
            return it->data();
    return nullptr;
}

}  // namespace

Monkey::Monkey(forms::Program& program, QObject& context, std::uint32_t seed)
    : program_(program), context_(context), random_(seed)
{
}

int Monkey::pick(int count)
{
    return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(random_);
}

bool Monkey::chance(int percent)
{
    return pick(100) < percent;
}

bool Monkey::step()
{
    forms::Gui& gui = program_.gui;
    if (gui.ending())
        return false;
    // A box on top: mostly answered, sometimes typed at or clicked around
    // (which its modality and the dispatcher must make harmless).
    if (QMessageBox* box = topBox(gui); box != nullptr && chance(70)) {
        const std::array<QMessageBox::StandardButton, 3> answers = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No};
        for (int tries = 0; tries < 3; ++tries)
            if (QAbstractButton* b = box->button(answers[static_cast<std::size_t>(pick(3))])) {
                b->click();
                return true;
            }
        sendKey(box, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        return true;
    }

    // Enter, Escape, Tab ... to whatever has the keyboard.
    if (chance(8)) {
        if (QWidget* focus = QApplication::focusWidget()) {
            const Qt::Key key = kKeys[static_cast<std::size_t>(pick(kKeys.size()))];
            sendKey(focus, key, Qt::NoModifier, keyText(key));
        }
        return true;
    }

    std::vector<FormWindow*> windows;
    for (FormWindow* w : gui.openWindows())
        if (w->activated && !w->released && w->isVisible())
            windows.push_back(w);
    if (windows.empty())
        return false;
    // The window on top (the latest) most often, as an operator works.
    FormWindow* w =
        chance(50) ? windows.back() : windows[static_cast<std::size_t>(pick(static_cast<int>(windows.size())))];

    if (w->isMain()) {
        if (!chance(60))
            return true;
        // A menu item, never the one that ends the program.
        std::vector<QAction*> entries;
        for (QAction* drop : w->menuBar()->actions())
            if (QMenu* menu = drop->menu())
                for (QAction* entry : menu->actions())
                    if (!entry->property("qorCaption").toString().contains(QLatin1String("shut down")))
                        entries.push_back(entry);
        if (!entries.empty())
            entries[static_cast<std::size_t>(pick(static_cast<int>(entries.size())))]->trigger();
        return true;
    }
    if (chance(6)) {
        w->close();  // the close box
        return true;
    }
    const std::deque<Control>& controls = w->controls();
    if (controls.empty())
        return true;
    const Control& c = controls[static_cast<std::size_t>(pick(static_cast<int>(controls.size())))];
    QWidget* widget = c.widget;
    if (!widget->isVisible() || !widget->isEnabled())
        return true;
    const std::string_view chosen = kTexts[static_cast<std::size_t>(pick(kTexts.size()))];
    QString typed = QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
    if (chance(3))
        typed = typed.repeated(40);  // far too long for any field

    switch (c.kind) {
        case ControlKind::TextBox:
        case ControlKind::NumericBox:
        case ControlKind::MaskedNumericBox:
        case ControlKind::RichEdit:
            if (chance(50)) {
                forms::typeInto(widget, typed);  // pasted
            } else {
                widget->setFocus();
                // Key by key, queued as fast typing arrives.
                for (const QChar ch : typed) {
                    QMetaObject::invokeMethod(
                        &context_,
                        [ch] {
                            if (QWidget* focus = QApplication::focusWidget())
                                sendKey(focus,
                                        ch == QLatin1Char(' ') ? int(Qt::Key_Space) : int(ch.toUpper().unicode()),
                                        Qt::NoModifier, QString(ch));
                        },
                        Qt::QueuedConnection);
                }
            }
            return true;
        case ControlKind::Button:
        case ControlKind::CheckBox:
            static_cast<QAbstractButton*>(widget)->click();
            if (chance(25) && c.kind == ControlKind::Button)
                static_cast<QAbstractButton*>(widget)->click();  // a double-click
            return true;
        case ControlKind::Image:
            static_cast<forms::PictureBox*>(widget)->click();
            if (chance(25))
                static_cast<forms::PictureBox*>(widget)->click();
            return true;
        case ControlKind::DatePicker:
            static_cast<QDateEdit*>(widget)->setDate(QDate(2017, 9, 1).addDays(pick(60)));
            return true;
        case ControlKind::MonthCalendar:
            static_cast<QCalendarWidget*>(widget)->setSelectedDate(QDate(2017, 9, 1).addDays(pick(60)));
            return true;
        case ControlKind::Browse: {
            auto* grid = static_cast<forms::BrowseGrid*>(widget);
            const std::int64_t rows = grid->rowCount();
            grid->setFocus();
            const int what = pick(5);
            if (what == 0 && rows > 0) {
                grid->highlightRow(pick(static_cast<int>(std::min<std::int64_t>(rows, 1000))));
            } else if (what == 1 && rows > 0) {
                grid->doubleClickCell(pick(static_cast<int>(std::min<std::int64_t>(rows, 1000))),
                                      pick(grid->model().columnCount()));
            } else if (what == 2) {
                QWidget* target = grid;
                for (QLineEdit* edit : grid->viewport()->findChildren<QLineEdit*>())
                    if (edit->isVisible())
                        target = edit;
                if (target != grid)
                    forms::typeInto(target, typed);
                const Qt::Key key = kKeys[static_cast<std::size_t>(pick(kKeys.size()))];
                sendKey(target, key, Qt::NoModifier, keyText(key));
            } else if (what == 3) {
                sendKey(grid, Qt::Key_A, Qt::AltModifier, QString());
            } else {
                const Qt::Key key = kKeys[static_cast<std::size_t>(pick(kKeys.size()))];
                sendKey(grid, key, Qt::NoModifier, keyText(key));
            }
            return true;
        }
        case ControlKind::Label:
            return true;
    }
    return true;
}

}  // namespace qor::app
