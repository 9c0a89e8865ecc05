/*
 * Plays a script against the running program, one line per timer shot, so that each line runs
 * inside whichever event loop the program is in at that moment. ScriptPlayer::step() holds back
 * while the program prints, settles or is in the monkey's hands, then splits the next line into
 * words and gives them to a ScriptLine. That looks the command up in kScriptCommands, checks the
 * number of words and calls the command's member function. A mismatch is thrown as ScriptFailure,
 * which step() reports with the line number before ending the program with code 2. When the lines
 * run out, finish() writes the timings, if any, and shuts the program down.
 */
#include "app/script_player.h"

#include "app/monkey.h"
#include "app/operator_input.h"
#include "app/script_timings.h"

#include <QAbstractButton>
#include <QApplication>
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
    // Printed by step() behind the line number, with the script line itself below it.
    std::string what;
};

// The script's text (UTF-8, as the operator wrote it) as the program's bytes.
std::string typedBytes(const std::string& scriptText)
{
    return forms::fromQt(QString::fromUtf8(scriptText));
}

// The whole word must be the number: "12x" is refused because reading stops at the x, and a number
// too large for an int is refused through ec. A minus sign is accepted, so a caller that has a
// range checks it itself, as gridRow() does.
int wholeNumber(const std::string& word, const char* what)
{
    int n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    if (ec != std::errc{} || end != word.data() + word.size())
        throw ScriptFailure{std::string(what) + " must be a whole number, not \"" + word + "\""};
    return n;
}

// Quotes inside the text are not escaped; the result is for messages, not for reading back as a
// script.
std::string inQuotes(const std::string& s)
{
    return "\"" + s + "\"";
}

// The program's text in quotes, as UTF-8 for a report on standard error.
std::string shownInQuotes(const std::string& bytes)
{
    return inQuotes(forms::toQt(bytes).toStdString());
}

}  // namespace

// One script line as it plays: its words, the lookups its command shares
// with the others, and one member function per command. A lookup or a
// command that finds something other than the script says throws
// ScriptFailure.
class ScriptLine {
public:
    // The words must hold at least the command's name, since play() reads w_[0] without looking at
    // the size.
    ScriptLine(ScriptPlayer& player, std::vector<std::string> words)
        : player_(player), gui_(player.program_.gui), w_(std::move(words))
    {
    }

    // Runs the line's command after checking its number of words.
    void play();
    // How long the program runs on before the next line (`wait`).
    int delayMs = 0;

    // The commands are public because kScriptCommands, outside the class, takes their addresses.
    // They index w_ without checks of their own and so rely on play() having compared the number
    // of words with the table.
    void menu();
    void type();
    void click();
    void pick();
    void row();
    void dblclick();
    void edit();
    void keys();
    void key();
    void answer();
    void close();
    void expect();
    void expectCell();
    void expectMessage();
    void expectHint();
    void expectOpen();
    void expectMenu();
    void expectEnded();
    void screenshot();
    void screenshotScreen();
    void wait();
    void monkey();
    void kill();

private:
    FormWindow& window(const std::string& name) const;
    Control& control(const std::string& window, const std::string& name) const;
    forms::BrowseGrid& grid(const std::string& window, const std::string& name) const;
    int gridRow(forms::BrowseGrid& grid, const std::string& word) const;
    int gridColumn(forms::BrowseGrid& grid, const std::string& word) const;
    std::filesystem::path outputFile(const std::string& word) const;

    ScriptPlayer& player_;
    forms::Gui& gui_;
    // Index 0 is the command's name and the words of its table entry follow from 1, so in "row
    // WINDOW GRID ROW" the row is w_[3].
    const std::vector<std::string> w_;
};

namespace {

// A script command: its name, the words that follow it (a word in brackets
// may be left out, from the end), a line of help, and what plays it.
struct ScriptCommand {
    std::string_view name;
    // Serves both as the help text and as the rule play() checks against, so a change here changes
    // how many words the command accepts.
    std::string_view words;
    std::string_view help;
    // Names that differ in one detail share a function, which then looks at w_[0]: ok, yes and no
    // all go to answer().
    void (ScriptLine::*play)();
};

// The one list of script commands.
constexpr ScriptCommand kScriptCommands[] = {
    {"menu", R"("Drop-down" ["Item"])", "choose a main-menu item; a drop-down alone is opened (for a screenshot)",
     &ScriptLine::menu},
    {"type", R"(WINDOW CONTROL "text")", "replace a control's text as if typed (filters apply)", &ScriptLine::type},
    {"keys", R"(WINDOW CONTROL "text")",
     "type key by key into a control (a grid's open editor), each key queued on its own as fast typing arrives "
     "and taken by whatever has the keyboard when its turn comes",
     &ScriptLine::keys},
    {"click", "WINDOW CONTROL", "click a button, picture or check box", &ScriptLine::click},
    {"pick", "WINDOW CONTROL YYYY-MM-DD", "pick a date in a date picker or calendar", &ScriptLine::pick},
    {"row", "WINDOW GRID ROW", "highlight a row (1-based) of a grid", &ScriptLine::row},
    {"dblclick", "WINDOW GRID ROW", "double-click a row of a grid", &ScriptLine::dblclick},
    {"edit", R"(WINDOW GRID ROW COLUMN "text")", "in-place edit of a cell (column by header or number), confirmed",
     &ScriptLine::edit},
    {"key", "WINDOW CONTROL KEY", "a key on a control, or a grid's open editor (Qt key names: Delete, Alt+A)",
     &ScriptLine::key},
    {"ok", "", "answer the message box on top with OK", &ScriptLine::answer},
    {"yes", "", "answer the message box on top with Yes", &ScriptLine::answer},
    {"no", "", "answer the message box on top with No", &ScriptLine::answer},
    {"close", "WINDOW", "the window's close box", &ScriptLine::close},
    {"expect", R"(WINDOW CONTROL "value")", "a control's value, as its text", &ScriptLine::expect},
    {"expect-cell", R"(WINDOW GRID ROW COLUMN "text")", "a grid cell's text", &ScriptLine::expectCell},
    {"expect-message", R"("text")", "the text of the message box on top", &ScriptLine::expectMessage},
    {"expect-hint", R"("text")", "the refusal hint shown at a box", &ScriptLine::expectHint},
    {"expect-open", "WINDOW", "the window is open (defined and shown)", &ScriptLine::expectOpen},
    {"expect-closed", "WINDOW", "the window is not open", &ScriptLine::expectOpen},
    {"expect-menu", R"("Drop-down|..." ["Item|..."])",
     "the main menu's drop-downs in order; with an item list, the items of the one drop-down named first",
     &ScriptLine::expectMenu},
    {"expect-ended", "", "the line before ended the program, so this line is never played", &ScriptLine::expectEnded},
    {"screenshot", "WINDOW FILE", "the window as the operator sees it, drop-downs and boxes over it drawn in",
     &ScriptLine::screenshot},
    {"screenshot-screen", "FILE", "the whole screen (on a real display)", &ScriptLine::screenshotScreen},
    {"wait", "MILLISECONDS", "let the program run on that long", &ScriptLine::wait},
    {"monkey", "SEED ACTIONS",
     "that many random operator actions (app/monkey.h), then the next line; the count goes to standard error",
     &ScriptLine::monkey},
    {"kill", "", "the program dies at once (SIGKILL), as in a crash or power cut", &ScriptLine::kill},
};

// How many words a command's word list names: all, or only those that
// must be there.
constexpr std::size_t wordCount(std::string_view words, bool optionalToo)
{
    // Splits at blanks without regard to quotes, so a word's name in the table must not contain a
    // blank. For the last word find() gives npos, min() turns that into the size, and the loop
    // ends; doubled blanks count as nothing.
    std::size_t count = 0;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        if (end > at && (optionalToo || words[at] != '['))
            ++count;
        at = end + 1;
    }
    return count;
}

constexpr const ScriptCommand* commandNamed(std::string_view name)
{
    for (const ScriptCommand& c : kScriptCommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Checked when compiling: the menu command needs one word and takes a second if given.
static_assert(wordCount(R"("Drop-down" ["Item"])", false) == 1 && wordCount(R"("Drop-down" ["Item"])", true) == 2);

}  // namespace

// Goes over the table twice, first for the widest form and then to pad each form to that width
// plus two, so the help texts line up. The widest is expect-cell with its words, 41 characters, so
// each form is filled up to 43.
std::string scriptUsage()
{
    std::size_t width = 0;
    for (const ScriptCommand& c : kScriptCommands)
        width = std::max(width, c.name.size() + 1 + c.words.size());
    std::string out;
    for (const ScriptCommand& c : kScriptCommands) {
        std::string form = std::string(c.name) + (c.words.empty() ? "" : " ") + std::string(c.words);
        form.resize(width + 2, ' ');
        out += "  " + form + std::string(c.help) + "\n";
    }
    return out;
}

ScriptPlayer::ScriptPlayer(forms::Program& program, std::vector<std::string> lines,
                           std::filesystem::path screenshotFolder)
    : program_(program), lines_(std::move(lines)), screenshotFolder_(std::move(screenshotFolder))
{
}

// Defined here because destroying the monkey and the timings needs their complete types, which
// this file includes.
ScriptPlayer::~ScriptPlayer() = default;

std::vector<std::string> ScriptPlayer::readLines(const std::filesystem::path& file)
{
    // Opened as binary so that line ends arrive unchanged; the CR of a CR LF file is then taken
    // off below, and the same script reads alike with either ending.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("The script " + file.string() + " cannot be read");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank and comment lines are kept, because step() derives the reported line number from
        // the index in this list.
        lines.push_back(line);
    }
    return lines;
}

// Splits a line at blanks and tabs. A quote starts a text only at the beginning of a word, and
// escapes count only inside one, so in a bare word a backslash is an ordinary character. The line:
// expect A B "x\ny" gives four words, the last with a line break in it, and "" gives an empty word
// rather than none.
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
                // A backslash as the last character leaves the text open, so it is reported as not
                // closed.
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
                        // step() catches this and the error below as a bad script line, which ends
                        // the run with code 2.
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

// Nothing plays before an event loop runs. runQor() calls this ahead of its start-up checks, so
// the script is already under way when a box reports why the program stops.
void ScriptPlayer::start()
{
    schedule(0);
}

// step() begins to measure as soon as timings_ is set, so this is called before start(). The file
// is written by finish(), which a script that fails on a line does not reach.
void ScriptPlayer::recordTimings(std::filesystem::path file)
{
    timings_ = std::make_unique<ScriptTimings>();
    timingsFile_ = std::move(file);
}

void ScriptPlayer::schedule(int delayMs)
{
    // The timer belongs to context_: once that object is destroyed, a pending shot is dropped
    // instead of calling into a player that is gone.
    QTimer::singleShot(delayMs, &context_, [this] { step(); });
}

// Each call plays at most one line or one monkey action and queues at most one successor, so there
// is a single pending step at a time. The checks come in order of priority: an ending program, a
// printer wait, a loop still returning, the monkey, and last the script's own lines.
void ScriptPlayer::step()
{
    forms::Gui& gui = program_.gui;
    // No new step is queued here, so playing stops for good and the remaining lines are left
    // unplayed.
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
        // With no window to act on, the count is set to 1 so that the decrement below ends the run
        // and prints the report. If the third of 100 actions finds nothing, monkeyDone_ is 3 and
        // the next step goes on with the script.
        if (!monkey_->step())
            monkeyLeft_ = 1;  // nothing left to act on
        ++monkeyDone_;
        if (--monkeyLeft_ == 0)
            std::cerr << "monkey: " << monkey_->report() << "\nmonkey: " << monkeyDone_ << " actions\n";
        schedule(0);
        return;
    }
    // Reached only when no printer wait, settling loop or monkey run is holding the script back.
    if (timings_)
        timings_->idle();
    // Blank lines and lines starting with # are passed over in the same step, without a turn of
    // the event loop for each.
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
    // The line is copied and next_ moved on before it plays, so a line that fails is not played a
    // second time.
    const std::string line = lines_[next_++];
    // Reports the line and ends the program with code 2. The failure paths do not call schedule(),
    // so no later line follows.
    auto failed = [&](const std::string& what) {
        std::cerr << "script line " << lineNumber << ": " << what << "\n    " << line << "\n";
        gui.endProgram(2);
    };
    if (timings_)
        timings_->started(lineNumber, line);
    // Splitting the line is inside the try as well, so an unclosed text is reported like any other
    // failure. ProgramEnding is swallowed without a report: the line ended the program, which is a
    // regular outcome, and no next line is queued.
    try {
        ScriptLine played(*this, words(line));
        played.play();
        // The next line is due at the next idle moment (or after a wait),
        // which may come inside a loop this line's action starts and waits
        // in. It is queued after whatever this line posted (the action a
        // click starts, the keys typed), so those come first.
        schedule(played.delayMs);
    } catch (const ScriptFailure& f) {
        failed(f.what);
    } catch (const std::invalid_argument& e) {
        failed(e.what());
    } catch (const RuntimeError& e) {
        // An error the program itself raised while carrying out the line counts as a failure of
        // that line.
        failed(e.message());
    } catch (const forms::ProgramEnding&) {
    }
}

void ScriptPlayer::finish()
{
    // The timings are written before the program is told to end, so that a file that cannot be
    // written still turns the exit code from 0 into 2.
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

void ScriptLine::play()
{
    const ScriptCommand* command = commandNamed(w_[0]);
    if (command == nullptr)
        throw ScriptFailure{"unknown action " + inQuotes(w_[0])};
    // The command's own name is not counted. For menu, one or two words pass; none or three give
    // the expected form as the message.
    const std::size_t given = w_.size() - 1;
    if (given < wordCount(command->words, false) || given > wordCount(command->words, true))
        throw ScriptFailure{"expected: " + std::string(command->name) + (command->words.empty() ? "" : " ") +
                            std::string(command->words)};
    (this->*command->play)();
}

FormWindow& ScriptLine::window(const std::string& name) const
{
    // A window found here may be defined but not yet shown; expectOpen() therefore looks at
    // activated as well.
    FormWindow* win = gui_.findWindow(name);
    if (win == nullptr)
        throw ScriptFailure{"no window " + inQuotes(name) + " is open"};
    return *win;
}

Control& ScriptLine::control(const std::string& windowName, const std::string& name) const
{
    Control* c = window(windowName).findControl(name);
    if (c == nullptr)
        throw ScriptFailure{"window " + inQuotes(windowName) + " has no control " + inQuotes(name)};
    return *c;
}

forms::BrowseGrid& ScriptLine::grid(const std::string& windowName, const std::string& name) const
{
    Control& c = control(windowName, name);
    // The kind must be checked before the cast, since the widget pointer itself does not tell a
    // grid from another control.
    if (c.kind != ControlKind::Browse)
        throw ScriptFailure{inQuotes(name) + " is not a browse grid"};
    return *static_cast<forms::BrowseGrid*>(c.widget);
}

// The script counts rows from 1 and the grid from 0: row 3 of 5 becomes 2. In an empty grid every
// row is refused.
int ScriptLine::gridRow(forms::BrowseGrid& grid, const std::string& word) const
{
    const int row = wholeNumber(word, "the row");
    if (row < 1 || row > grid.rowCount())
        throw ScriptFailure{"the grid shows " + std::to_string(grid.rowCount()) + " rows, not row " + word};
    return row - 1;
}

int ScriptLine::gridColumn(forms::BrowseGrid& grid, const std::string& word) const
{
    // A header is tried before a number, so a column headed "2" is found by that name even if it
    // is not the second. Otherwise "2" becomes index 1, and "0" becomes -1 and is refused below.
    // Words with anything but digits are not tried as numbers.
    int column = grid.columnNamed(word);
    if (column < 0 && !word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
        column = wholeNumber(word, "the column") - 1;
    if (column < 0 || column >= grid.model().columnCount())
        throw ScriptFailure{"the grid has no column " + inQuotes(word)};
    return column;
}

std::filesystem::path ScriptLine::outputFile(const std::string& word) const
{
    std::filesystem::path file = word;
    // An absolute path is used as given. With an empty screenshot folder a relative one stays
    // relative to the current folder, which runQor() sets to the working folder when one is given.
    if (file.is_relative())
        file = player_.screenshotFolder_ / file;
    return file;
}

void ScriptLine::menu()
{
    FormWindow* main = gui_.mainWindow();
    if (main == nullptr)
        throw ScriptFailure{"the main window is not open"};
    QMenuBar* bar = main->menuBar();
    for (QAction* drop : bar->actions()) {
        QMenu* menu = drop->menu();
        // Matched against the caption kept in the qorCaption property and not the text Qt
        // displays. Both sides are turned into the program's bytes before sameName() compares
        // them.
        if (menu == nullptr || !sameName(forms::fromQt(menu->property("qorCaption").toString()), typedBytes(w_[1])))
            continue;
        if (w_.size() == 2) {
            // Leaves the drop-down open, so that a screenshot line after this one can show it.
            bar->setActiveAction(drop);
            return;
        }
        for (QAction* entry : menu->actions()) {
            if (sameName(forms::fromQt(entry->property("qorCaption").toString()), typedBytes(w_[2]))) {
                // An earlier line may have left this drop-down open; it is closed before the item
                // acts, so that it does not stay over whatever the item brings up.
                menu->hide();
                entry->trigger();
                return;
            }
        }
        throw ScriptFailure{"the drop-down " + inQuotes(w_[1]) + " has no item " + inQuotes(w_[2])};
    }
    throw ScriptFailure{"the menu has no drop-down " + inQuotes(w_[1])};
}

void ScriptLine::type()
{
    Control& c = control(w_[1], w_[2]);
    // typeInto() below is given a bare widget, so the kind is checked here first.
    if (!takesTyping(c.kind))
        throw ScriptFailure{inQuotes(w_[2]) + " is not a control one types into"};
    forms::typeInto(c.widget, QString::fromUtf8(w_[3]));
}

void ScriptLine::click()
{
    if (!clickControl(control(w_[1], w_[2])))
        throw ScriptFailure{inQuotes(w_[2]) + " is not a button, picture or check box"};
}

void ScriptLine::pick()
{
    Control& c = control(w_[1], w_[2]);
    const QDate date = QDate::fromString(QString::fromUtf8(w_[3]), QStringLiteral("yyyy-MM-dd"));
    // The format is strict and the day must exist: 2023-02-30 fails here and does not reach the
    // control.
    if (!date.isValid())
        throw ScriptFailure{inQuotes(w_[3]) + " is not a date YYYY-MM-DD"};
    if (!pickDate(c, date))
        throw ScriptFailure{inQuotes(w_[2]) + " is not a date picker or calendar"};
}

void ScriptLine::row()
{
    forms::BrowseGrid& g = grid(w_[1], w_[2]);
    // The focus moves first, so a box that had the keyboard loses it before the highlight changes.
    g.setFocus();
    g.highlightRow(gridRow(g, w_[3]));
}

void ScriptLine::dblclick()
{
    forms::BrowseGrid& g = grid(w_[1], w_[2]);
    const int row = gridRow(g, w_[3]);
    g.setFocus();
    // Column 0 stands for the whole row, as the command names no column.
    g.doubleClickCell(row, 0);
}

void ScriptLine::edit()
{
    forms::BrowseGrid& g = grid(w_[1], w_[2]);
    const int row = gridRow(g, w_[3]);
    const int column = gridColumn(g, w_[4]);
    // Opening the editor can be refused by the grid, which the script hears as a failure rather
    // than as a text typed nowhere.
    if (!g.editCell(row, column))
        throw ScriptFailure{"the cell at row " + w_[3] + ", column " + inQuotes(w_[4]) + " cannot be edited"};
    QLineEdit* editor = openEditor(g);
    if (editor == nullptr)
        throw ScriptFailure{"no in-place editor opened"};
    forms::typeInto(editor, QString::fromUtf8(w_[5]));
    // Return makes the grid's delegate commit the text, but Qt queues that commit. The posted call
    // is therefore delivered right after, so the cell is already written when this line ends and
    // not on a later turn of the event loop.
    sendKey(editor, QKeyCombination(Qt::Key_Return));
    // The view writes the cell once the editor has had its key.
    QCoreApplication::sendPostedEvents(g.itemDelegate(), QEvent::MetaCall);
}

void ScriptLine::keys()
{
    // With an in-place editor open the keys start there. The window is activated and the focus set
    // at once, while the keys wait in the queue; the window is handed along as the fallback for
    // when no widget of the program has the focus.
    QWidget* target = keyTarget(control(w_[1], w_[2]));
    target->window()->activateWindow();
    target->setFocus();
    typeQueued(player_.context_, QString::fromUtf8(w_[3]), target->window());
}

void ScriptLine::key()
{
    Control& c = control(w_[1], w_[2]);
    // A key sequence can hold several combinations; the first one is sent. "Alt+A" is one
    // combination, the key A with the Alt modifier.
    const QKeySequence sequence(QString::fromUtf8(w_[3]));
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown)
        throw ScriptFailure{inQuotes(w_[3]) + " is not a key name"};
    QWidget* target = keyTarget(c);
    target->setFocus();
    // Watches the control's own widget, which is not the target when a grid's editor takes the
    // key. The key may close the window; owner is then null, and the test below stops before it
    // reads c.
    QPointer<QWidget> owner(c.widget);
    sendKey(target, sequence[0]);
    // As in edit(), a key that confirms an in-place editor leaves the commit queued at the
    // delegate; it is delivered here so that the next line sees the cell written.
    if (owner && c.kind == ControlKind::Browse)
        QCoreApplication::sendPostedEvents(static_cast<forms::BrowseGrid*>(owner.data())->itemDelegate(),
                                           QEvent::MetaCall);
}

void ScriptLine::answer()
{
    QMessageBox* box = topBox(gui_);
    if (box == nullptr)
        throw ScriptFailure{"no message box is open"};
    const std::string& action = w_[0];
    // The table sends three names here, so what is neither ok nor yes is no.
    const QMessageBox::StandardButton which = action == "ok"    ? QMessageBox::Ok
                                              : action == "yes" ? QMessageBox::Yes
                                                                : QMessageBox::No;
    // Null when the box was not given that button, so answering yes to a box with just OK fails
    // instead of pressing something else.
    QAbstractButton* button = box->button(which);
    if (button == nullptr)
        throw ScriptFailure{"the message box " + inQuotes(box->text().toStdString()) + " has no " + action + " button"};
    button->click();
}

void ScriptLine::close()
{
    // Goes through the window's close handling, and the result is not looked at; a script that
    // depends on the window being gone checks with expect-closed.
    window(w_[1]).close();
}

void ScriptLine::expect()
{
    // Looked up for its kind, and so that a missing window or control gets its own message before
    // the value is asked for.
    const Control& c = control(w_[1], w_[2]);
    std::string shown = forms::valueText(gui_.valueByName(w_[1], w_[2]), player_.program_.output.dateFormat());
    // Removes the CR of each pair, so "a\r\nb" is compared as "a\nb"; a CR without LF stays.
    if (c.kind == ControlKind::RichEdit) {
        // The box's lines end in CR LF as a memo stores them; the script writes \n.
        for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at))
            shown.erase(at, 1);
    }
    // Both sides are in the program's bytes, so a character of the script is compared in the form
    // the program stores it.
    if (shown != typedBytes(w_[3]))
        throw ScriptFailure{w_[1] + "." + w_[2] + " is " + shownInQuotes(shown) + ", expected " + inQuotes(w_[3])};
}

void ScriptLine::expectCell()
{
    forms::BrowseGrid& g = grid(w_[1], w_[2]);
    const int row = gridRow(g, w_[3]);
    const int column = gridColumn(g, w_[4]);
    const std::string shown = forms::fromQt(g.cellText(row, column));
    if (shown != typedBytes(w_[5]))
        throw ScriptFailure{"the cell shows " + shownInQuotes(shown) + ", expected " + inQuotes(w_[5])};
}

void ScriptLine::expectMessage()
{
    // The box is read and left open; a following ok, yes or no answers it.
    QMessageBox* box = topBox(gui_);
    if (box == nullptr)
        throw ScriptFailure{"no message box is open, expected " + inQuotes(w_[1])};
    // Compared as the operator reads it: a message may name a character
    // that no table holds.
    if (box->text() != QString::fromUtf8(w_[1]))
        throw ScriptFailure{"the message box says " + inQuotes(box->text().toStdString()) + ", expected " +
                            inQuotes(w_[1])};
}

void ScriptLine::expectHint()
{
    const QString shown = forms::shownRefusal();
    if (shown != QString::fromUtf8(w_[1]))
        throw ScriptFailure{"the hint says " + inQuotes(shown.toStdString()) + ", expected " + inQuotes(w_[1])};
}

void ScriptLine::expectOpen()
{
    // Open as the operator sees it: defined and shown.
    const FormWindow* win = gui_.findWindow(w_[1]);
    const bool open = win != nullptr && win->activated;
    // One test serves both commands: for expect-closed the right side is false, so an open window
    // differs from it and fails with "is open".
    if (open != (w_[0] == "expect-open"))
        throw ScriptFailure{"the window " + inQuotes(w_[1]) + (open ? " is open" : " is not open")};
}

// Reads the captions into one text joined by bars and compares it exactly, upper and lower case
// included, unlike menu(). A missing, added or reordered entry therefore shows up as a difference.
// With two words after the command, the list compared is that of the items.
void ScriptLine::expectMenu()
{
    FormWindow* main = gui_.mainWindow();
    if (main == nullptr)
        throw ScriptFailure{"the main window is not open"};
    // The captions as the program gave them (the drop-downs' on their menus).
    QStringList drops;
    const QMenu* named = nullptr;
    for (QAction* drop : main->menuBar()->actions()) {
        if (drop->menu() == nullptr)
            continue;
        drops << drop->menu()->property("qorCaption").toString();
        if (w_.size() == 3 && drops.back() == QString::fromUtf8(w_[1]))
            named = drop->menu();
    }
    QString shown = drops.join(QLatin1Char('|'));
    if (w_.size() == 3) {
        if (named == nullptr)
            throw ScriptFailure{"the menu has no drop-down " + inQuotes(w_[1])};
        QStringList items;
        // An entry without a caption gives an empty text, which appears as two bars in a row.
        for (QAction* entry : named->actions())
            items << entry->property("qorCaption").toString();
        shown = items.join(QLatin1Char('|'));
    }
    // The last word is the expected list in both forms of the command.
    if (shown != QString::fromUtf8(w_.back()))
        throw ScriptFailure{"the menu shows " + inQuotes(shown.toStdString()) + ", expected " + inQuotes(w_.back())};
}

void ScriptLine::expectEnded()
{
    // Played only when the program is still running after the line before.
    throw ScriptFailure{"the program is still running"};
}

void ScriptLine::screenshot()
{
    FormWindow& win = window(w_[1]);
    // Grabs the window's own contents; the inner block then draws on this picture, and the painter
    // must be gone before the picture is saved.
    QPixmap shot = win.grab();
    {
        // Drop-downs, pop-up calendars and message boxes over the window
        // are separate windows; draw them where the operator sees them.
        QPainter painter(&shot);
        // Positions are taken relative to the window's corner on the screen: with the window at
        // (100, 50), a box at (160, 90) is drawn at (60, 40). What lies outside the window is cut
        // off.
        const QPoint origin = win.mapToGlobal(QPoint(0, 0));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == &win || !top->isVisible())
                continue;
            const bool popup = top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip;
            // Other forms of the program that are open are left out; pop-ups, tool tips and
            // message boxes are drawn.
            if (popup || qobject_cast<QMessageBox*>(top) != nullptr)
                painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
        }
    }
    const std::filesystem::path file = outputFile(w_[2]);
    // Qt picks the image format from the file name's ending, so an unknown ending fails here just
    // as an unwritable folder does.
    if (!shot.save(QString::fromStdString(file.string())))
        throw ScriptFailure{"the screenshot cannot be written to " + file.string()};
}

void ScriptLine::screenshotScreen()
{
    // The whole screen as the window system shows it (frames drawn by the
    // window manager included), on a real display.
    const std::filesystem::path file = outputFile(w_[1]);
    // A repaint the last action asked for may still wait for the window
    // system's next update; paint every window now and let the display
    // server take it, so the picture is the settled screen.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            top->repaint();
    QGuiApplication::sync();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Window 0 stands for the whole screen; the primary one is taken.
    if (screen == nullptr || !screen->grabWindow(0).save(QString::fromStdString(file.string())))
        throw ScriptFailure{"the screen cannot be written to " + file.string()};
}

void ScriptLine::wait()
{
    // Nothing sleeps here. step() reads delayMs once play() has returned and sets the timer with
    // it, so after "wait 500" the program's loops run on for half a second before the next line.
    delayMs = wholeNumber(w_[1], "the time");
}

void ScriptLine::monkey()
{
    // Each monkey line starts a new generator from its seed, so a second run does not depend on
    // how far the first one got. The actions are not performed here: step() plays one per call
    // until monkeyLeft_ is 0, and the next script line waits for that.
    player_.monkey_ = std::make_unique<Monkey>(player_.program_, player_.context_,
                                               static_cast<std::uint32_t>(wholeNumber(w_[1], "the seed")));
    player_.monkeyLeft_ = wholeNumber(w_[2], "the number of actions");
    player_.monkeyDone_ = 0;
}

void ScriptLine::kill()
{
    // A crash or power cut as the program sits idle: no handler runs,
    // nothing is written back or closed.
    std::raise(SIGKILL);
}

}  // namespace qor::app
