#include "app/script_player.h"

#include "app/monkey.h"
#include "app/script_timings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <charconv>
#include <csignal>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "core/error.h"
#include "core/names.h"
#include "forms/browse_grid.h"
#include "forms/browse_model.h"
#include "forms/controls.h"
#include "forms/date_box.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/program_ending.h"
#include "forms/text_entry.h"
#include "forms/value_text.h"

namespace qor::app {

using forms::Control;
using forms::ControlKind;
using forms::FormWindow;

namespace {

// How soon a line due while the program waits for its printer is tried again.
constexpr int kPrintWaitRetryMs = 20;

// What a script line found different from what it expected.
struct ScriptFailure {
    std::string what;
};

// The script's text (UTF-8, as the operator wrote it) as the program's bytes.
std::string typedBytes(const std::string& scriptText)
{
    return forms::fromQt(QString::fromUtf8(scriptText));
}

int wholeNumber(const std::string& word, const char* what)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc{} || end != word.data() + word.size())
        throw ScriptFailure{std::string(what) + " must be a whole number, not \"" + word + "\""};
    return n;
}

void needWords(const std::vector<std::string>& w, std::size_t count, const char* form)
{
    if (w.size() != count)
        throw ScriptFailure{std::string("expected: ") + form};
}

std::string inQuotes(const std::string& s)
{
    return "\"" + s + "\"";
}

// The program's text in quotes, as UTF-8 for a report on standard error.
std::string shownInQuotes(const std::string& bytes)
{
    return inQuotes(forms::toQt(bytes).toStdString());
}

QLineEdit* openEditor(forms::BrowseGrid& grid)
{
    for (QLineEdit* edit : grid.viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return nullptr;
}

void sendKey(QWidget* target, int code, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QPointer<QWidget> guard(target);
    QCoreApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
}

void sendKey(QWidget* target, const QKeyCombination& key)
{
    QString text;
    const int code = static_cast<int>(key.key());
    if (code >= 0x20 && code < 0x7f && (key.keyboardModifiers() & ~Qt::ShiftModifier) == Qt::NoModifier)
        text = (key.keyboardModifiers() & Qt::ShiftModifier) ? QString(QChar(code)) : QString(QChar(code)).toLower();
    else if (code == Qt::Key_Return || code == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (code == Qt::Key_Escape)
        text = QString(QChar(0x1b));
    sendKey(target, code, key.keyboardModifiers(), text);
}

}  // namespace

void ScriptPlayer::typeKeys(const QString& text, QWidget* window)
{
    // Each key is queued on its own, as the keys of a fast typist wait in
    // the window system's queue, and goes to whatever has the keyboard when
    // its turn comes: a box that pops up meanwhile takes the keys after it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const QString typed = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        QMetaObject::invokeMethod(
            &context_,
            [typed, window = QPointer<QWidget>(window)] {
                // The window system's keyboard focus; with no active window
                // (a box just closed), the window typed at.
                QWidget* focus = QApplication::focusWidget();
                if (focus == nullptr && window)
                    focus = window->focusWidget();
                if (focus == nullptr)
                    return;
                const QChar first = typed[0];
                int code = first.toUpper().unicode();
                QString sent = typed;
                if (first == QLatin1Char(' '))
                    code = Qt::Key_Space;
                else if (first == QLatin1Char('\n')) {
                    code = Qt::Key_Return;
                    sent = QStringLiteral("\r");
                }
                sendKey(focus, code, Qt::NoModifier, sent);
            },
            Qt::QueuedConnection);
    }
}

ScriptPlayer::ScriptPlayer(forms::Program& program, std::vector<std::string> lines,
                           std::filesystem::path screenshotFolder)
    : program_(program), lines_(std::move(lines)), screenshotFolder_(std::move(screenshotFolder))
{
}

ScriptPlayer::~ScriptPlayer() = default;

std::vector<std::string> ScriptPlayer::readLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("The script " + file.string() + " cannot be read");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ScriptPlayer::words(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word += c;
                    continue;
                }
                if (i >= line.size())
                    break;
                const char e = line[i++];
                switch (e) {
                    case 'n':
                        word += '\n';
                        break;
                    case 't':
                        word += '\t';
                        break;
                    case '"':
                    case '\\':
                        word += e;
                        break;
                    default:
                        throw std::invalid_argument(std::string("unknown escape \\") + e);
                }
            }
            if (!closed)
                throw std::invalid_argument("a text is not closed with \"");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
        }
        out.push_back(word);
    }
    return out;
}

void ScriptPlayer::start()
{
    schedule(0);
}

void ScriptPlayer::recordTimings(std::filesystem::path file)
{
    timings_ = std::make_unique<ScriptTimings>();
    timingsFile_ = std::move(file);
}

void ScriptPlayer::schedule(int delayMs)
{
    QTimer::singleShot(delayMs, &context_, [this] { step(); });
}

void ScriptPlayer::step()
{
    forms::Gui& gui = program_.gui;
    if (gui.ending())
        return;
    if (gui.waitingForPrinter()) {
        // Not idle: the program waits for its printer. The monkey's hands
        // go on meanwhile, and what they do must come to nothing.
        if (monkeyLeft_ > 0)
            monkey_->pressDuringPrint();
        schedule(kPrintWaitRetryMs);
        return;
    }
    // A loop told to end has not returned yet: the action that ended it
    // goes on (and may open its next window) before the next line plays.
    if (gui.settling()) {
        schedule(1);
        return;
    }
    if (monkeyLeft_ > 0) {
        if (!monkey_->step())
            monkeyLeft_ = 1;  // nothing left to act on
        ++monkeyDone_;
        if (--monkeyLeft_ == 0)
            std::cerr << "monkey: " << monkey_->report() << "\nmonkey: " << monkeyDone_ << " actions\n";
        schedule(0);
        return;
    }
    if (timings_)
        timings_->idle();
    while (next_ < lines_.size()) {
        const std::string_view t = trimmedBlanks(lines_[next_]);
        if (!t.empty() && t.front() != '#')
            break;
        ++next_;
    }
    if (next_ >= lines_.size()) {
        finish();
        return;
    }
    const std::size_t lineNumber = next_ + 1;
    const std::string line = lines_[next_++];
    auto failed = [&](const std::string& what) {
        std::cerr << "script line " << lineNumber << ": " << what << "\n    " << line << "\n";
        gui.endProgram(2);
    };
    if (timings_)
        timings_->started(lineNumber, line);
    try {
        const std::vector<std::string> w = words(line);
        if (w[0] == "wait") {
            needWords(w, 2, "wait MILLISECONDS");
            schedule(wholeNumber(w[1], "the time"));
            return;
        }
        play(w);
        // The next line is due at the next idle moment, which may come
        // inside a loop this line's action starts and waits in. It is
        // queued after whatever this line posted (the action a click
        // starts, the keys typed), so those come first.
        schedule(0);
    } catch (const ScriptFailure& f) {
        failed(f.what);
    } catch (const std::invalid_argument& e) {
        failed(e.what());
    } catch (const RuntimeError& e) {
        failed(e.message());
    } catch (const forms::ProgramEnding&) {
    }
}

void ScriptPlayer::finish()
{
    if (timings_) {
        try {
            timings_->write(timingsFile_);
        } catch (const std::runtime_error& e) {
            std::cerr << e.what() << "\n";
            program_.gui.endProgram(2);
            return;
        }
    }
    // Still running after the last line: shut down as "shut down software".
    program_.gui.endProgram(0);
}

void ScriptPlayer::play(const std::vector<std::string>& w)
{
    forms::Gui& gui = program_.gui;
    const std::string& action = w[0];

    auto windowNamed = [&](const std::string& name) -> FormWindow& {
        FormWindow* win = gui.findWindow(name);
        if (win == nullptr)
            throw ScriptFailure{"no window " + inQuotes(name) + " is open"};
        return *win;
    };
    auto controlNamed = [&](const std::string& window, const std::string& name) -> Control& {
        Control* c = windowNamed(window).findControl(name);
        if (c == nullptr)
            throw ScriptFailure{"window " + inQuotes(window) + " has no control " + inQuotes(name)};
        return *c;
    };
    auto gridNamed = [&](const std::string& window, const std::string& name) -> forms::BrowseGrid& {
        Control& c = controlNamed(window, name);
        if (c.kind != ControlKind::Browse)
            throw ScriptFailure{inQuotes(name) + " is not a browse grid"};
        return *static_cast<forms::BrowseGrid*>(c.widget);
    };
    auto gridRow = [&](forms::BrowseGrid& grid, const std::string& word) {
        const int row = wholeNumber(word, "the row");
        if (row < 1 || row > grid.rowCount())
            throw ScriptFailure{"the grid shows " + std::to_string(grid.rowCount()) + " rows, not row " + word};
        return row - 1;
    };
    auto gridColumn = [&](forms::BrowseGrid& grid, const std::string& word) {
        int column = grid.columnNamed(word);
        if (column < 0 && !word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
            column = wholeNumber(word, "the column") - 1;
        if (column < 0 || column >= grid.model().columnCount())
            throw ScriptFailure{"the grid has no column " + inQuotes(word)};
        return column;
    };

    if (action == "menu") {
        if (w.size() != 2 && w.size() != 3)
            throw ScriptFailure{"expected: menu \"Drop-down\" [\"Item\"]"};
        FormWindow* main = gui.mainWindow();
        if (main == nullptr)
            throw ScriptFailure{"the main window is not open"};
        QMenuBar* bar = main->menuBar();
        for (QAction* drop : bar->actions()) {
            QMenu* menu = drop->menu();
            if (menu == nullptr || !sameName(forms::fromQt(menu->property("qorCaption").toString()), typedBytes(w[1])))
                continue;
            if (w.size() == 2) {
                bar->setActiveAction(drop);
                return;
            }
            for (QAction* entry : menu->actions()) {
                if (sameName(forms::fromQt(entry->property("qorCaption").toString()), typedBytes(w[2]))) {
                    menu->hide();
                    entry->trigger();
                    return;
                }
            }
            throw ScriptFailure{"the drop-down " + inQuotes(w[1]) + " has no item " + inQuotes(w[2])};
        }
        throw ScriptFailure{"the menu has no drop-down " + inQuotes(w[1])};
    }
    if (action == "type") {
        needWords(w, 4, "type WINDOW CONTROL \"text\"");
        Control& c = controlNamed(w[1], w[2]);
        switch (c.kind) {
            case ControlKind::TextBox:
            case ControlKind::NumericBox:
            case ControlKind::MaskedNumericBox:
            case ControlKind::RichEdit:
                forms::typeInto(c.widget, QString::fromUtf8(w[3]));
                return;
            default:
                throw ScriptFailure{inQuotes(w[2]) + " is not a control one types into"};
        }
    }
    if (action == "click") {
        needWords(w, 3, "click WINDOW CONTROL");
        Control& c = controlNamed(w[1], w[2]);
        if (c.kind == ControlKind::Button || c.kind == ControlKind::CheckBox)
            static_cast<QAbstractButton*>(c.widget)->click();
        else if (c.kind == ControlKind::Image)
            static_cast<forms::PictureBox*>(c.widget)->click();
        else
            throw ScriptFailure{inQuotes(w[2]) + " is not a button, picture or check box"};
        return;
    }
    if (action == "pick") {
        needWords(w, 4, "pick WINDOW CONTROL YYYY-MM-DD");
        Control& c = controlNamed(w[1], w[2]);
        const QDate date = QDate::fromString(QString::fromUtf8(w[3]), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            throw ScriptFailure{inQuotes(w[3]) + " is not a date YYYY-MM-DD"};
        if (c.kind == ControlKind::DatePicker)
            static_cast<forms::DateBox*>(c.widget)->setDate(date);
        else if (c.kind == ControlKind::MonthCalendar)
            static_cast<QCalendarWidget*>(c.widget)->setSelectedDate(date);
        else
            throw ScriptFailure{inQuotes(w[2]) + " is not a date picker or calendar"};
        return;
    }
    if (action == "row") {
        needWords(w, 4, "row WINDOW GRID ROW");
        forms::BrowseGrid& grid = gridNamed(w[1], w[2]);
        grid.setFocus();
        grid.highlightRow(gridRow(grid, w[3]));
        return;
    }
    if (action == "dblclick") {
        needWords(w, 4, "dblclick WINDOW GRID ROW");
        forms::BrowseGrid& grid = gridNamed(w[1], w[2]);
        const int row = gridRow(grid, w[3]);
        grid.setFocus();
        grid.doubleClickCell(row, 0);
        return;
    }
    if (action == "edit") {
        needWords(w, 6, "edit WINDOW GRID ROW COLUMN \"text\"");
        forms::BrowseGrid& grid = gridNamed(w[1], w[2]);
        const int row = gridRow(grid, w[3]);
        const int column = gridColumn(grid, w[4]);
        if (!grid.editCell(row, column))
            throw ScriptFailure{"the cell at row " + w[3] + ", column " + inQuotes(w[4]) + " cannot be edited"};
        QLineEdit* editor = openEditor(grid);
        if (editor == nullptr)
            throw ScriptFailure{"no in-place editor opened"};
        forms::typeInto(editor, QString::fromUtf8(w[5]));
        sendKey(editor, QKeyCombination(Qt::Key_Return));
        // The view writes the cell once the editor has had its key.
        QCoreApplication::sendPostedEvents(grid.itemDelegate(), QEvent::MetaCall);
        return;
    }
    if (action == "expect-cell") {
        needWords(w, 6, "expect-cell WINDOW GRID ROW COLUMN \"text\"");
        forms::BrowseGrid& grid = gridNamed(w[1], w[2]);
        const int row = gridRow(grid, w[3]);
        const int column = gridColumn(grid, w[4]);
        const std::string shown = forms::fromQt(grid.cellText(row, column));
        if (shown != typedBytes(w[5]))
            throw ScriptFailure{"the cell shows " + shownInQuotes(shown) + ", expected " + inQuotes(w[5])};
        return;
    }
    if (action == "monkey") {
        needWords(w, 3, "monkey SEED ACTIONS");
        monkey_ =
            std::make_unique<Monkey>(program_, context_, static_cast<std::uint32_t>(wholeNumber(w[1], "the seed")));
        monkeyLeft_ = wholeNumber(w[2], "the number of actions");
        monkeyDone_ = 0;
        return;
    }
    if (action == "keys") {
        needWords(w, 4, "keys WINDOW CONTROL \"text\"");
        Control& c = controlNamed(w[1], w[2]);
        QWidget* target = c.widget;
        if (c.kind == ControlKind::Browse) {
            if (QLineEdit* editor = openEditor(*static_cast<forms::BrowseGrid*>(c.widget)))
                target = editor;
        }
        target->window()->activateWindow();
        target->setFocus();
        typeKeys(QString::fromUtf8(w[3]), target->window());
        return;
    }
    if (action == "expect-hint") {
        needWords(w, 2, "expect-hint \"text\"");
        const QString shown = forms::shownRefusal();
        if (shown != QString::fromUtf8(w[1]))
            throw ScriptFailure{"the hint says " + inQuotes(shown.toStdString()) + ", expected " + inQuotes(w[1])};
        return;
    }
    if (action == "key") {
        needWords(w, 4, "key WINDOW CONTROL KEY");
        Control& c = controlNamed(w[1], w[2]);
        const QKeySequence sequence(QString::fromUtf8(w[3]));
        if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
            throw ScriptFailure{inQuotes(w[3]) + " is not a key name"};
        QWidget* target = c.widget;
        if (c.kind == ControlKind::Browse) {
            auto& grid = *static_cast<forms::BrowseGrid*>(c.widget);
            if (QLineEdit* editor = openEditor(grid))
                target = editor;
        }
        target->setFocus();
        QPointer<QWidget> owner(c.widget);
        sendKey(target, sequence[0]);
        if (owner && c.kind == ControlKind::Browse)
            QCoreApplication::sendPostedEvents(static_cast<forms::BrowseGrid*>(owner.data())->itemDelegate(),
                                               QEvent::MetaCall);
        return;
    }
    if (action == "ok" || action == "yes" || action == "no") {
        needWords(w, 1, "ok | yes | no");
        QMessageBox* box = nullptr;
        for (auto it = gui.openBoxes().rbegin(); it != gui.openBoxes().rend() && box == nullptr; ++it)
            box = it->data();
        if (box == nullptr)
            throw ScriptFailure{"no message box is open"};
        const QMessageBox::StandardButton which = action == "ok"    ? QMessageBox::Ok
                                                  : action == "yes" ? QMessageBox::Yes
                                                                    : QMessageBox::No;
        QAbstractButton* button = box->button(which);
        if (button == nullptr)
            throw ScriptFailure{"the message box " + inQuotes(box->text().toStdString()) + " has no " + action +
                                " button"};
        button->click();
        return;
    }
    if (action == "kill") {
        // A crash or power cut as the program sits idle: no handler runs,
        // nothing is written back or closed.
        needWords(w, 1, "kill");
        std::raise(SIGKILL);
    }
    if (action == "close") {
        needWords(w, 2, "close WINDOW");
        windowNamed(w[1]).close();
        return;
    }
    if (action == "expect") {
        needWords(w, 4, "expect WINDOW CONTROL \"value\"");
        const Control& c = controlNamed(w[1], w[2]);
        std::string shown = forms::valueText(gui.valueByName(w[1], w[2]), program_.output.dateFormat());
        if (c.kind == ControlKind::RichEdit) {
            // The box's lines end in CR LF as a memo stores them; the script writes \n.
            for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at))
                shown.erase(at, 1);
        }
        if (shown != typedBytes(w[3]))
            throw ScriptFailure{w[1] + "." + w[2] + " is " + shownInQuotes(shown) + ", expected " + inQuotes(w[3])};
        return;
    }
    if (action == "expect-message") {
        needWords(w, 2, "expect-message \"text\"");
        QMessageBox* box = nullptr;
        for (auto it = gui.openBoxes().rbegin(); it != gui.openBoxes().rend() && box == nullptr; ++it)
            box = it->data();
        if (box == nullptr)
            throw ScriptFailure{"no message box is open, expected " + inQuotes(w[1])};
        // Compared as the operator reads it: a message may name a character
        // that no table holds.
        if (box->text() != QString::fromUtf8(w[1]))
            throw ScriptFailure{"the message box says " + inQuotes(box->text().toStdString()) + ", expected " +
                                inQuotes(w[1])};
        return;
    }
    if (action == "expect-open" || action == "expect-closed") {
        needWords(w, 2, "expect-open WINDOW | expect-closed WINDOW");
        // Open as the operator sees it: defined and shown.
        const FormWindow* win = gui.findWindow(w[1]);
        const bool open = win != nullptr && win->activated;
        if (open != (action == "expect-open"))
            throw ScriptFailure{"the window " + inQuotes(w[1]) + (open ? " is open" : " is not open")};
        return;
    }
    if (action == "screenshot-screen") {
        // The whole screen as the window system shows it (frames drawn by
        // the window manager included), on a real display.
        needWords(w, 2, "screenshot-screen FILE");
        std::filesystem::path file = w[1];
        if (file.is_relative())
            file = screenshotFolder_ / file;
        // A repaint the last action asked for may still wait for the
        // window system's next update; paint every window now and let the
        // display server take it, so the picture is the settled screen.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                top->repaint();
        QGuiApplication::sync();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr || !screen->grabWindow(0).save(QString::fromStdString(file.string())))
            throw ScriptFailure{"the screen cannot be written to " + file.string()};
        return;
    }
    if (action == "screenshot") {
        needWords(w, 3, "screenshot WINDOW FILE");
        FormWindow& win = windowNamed(w[1]);
        QPixmap shot = win.grab();
        {
            // Drop-downs, pop-up calendars and message boxes over the window
            // are separate windows; draw them where the operator sees them.
            QPainter painter(&shot);
            const QPoint origin = win.mapToGlobal(QPoint(0, 0));
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top == &win || !top->isVisible())
                    continue;
                const bool popup = top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip;
                if (popup || qobject_cast<QMessageBox*>(top) != nullptr)
                    painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
            }
        }
        std::filesystem::path file = w[2];
        if (file.is_relative())
            file = screenshotFolder_ / file;
        if (!shot.save(QString::fromStdString(file.string())))
            throw ScriptFailure{"the screenshot cannot be written to " + file.string()};
        return;
    }
    throw ScriptFailure{"unknown action " + inQuotes(action)};
}

}  // namespace qor::app
