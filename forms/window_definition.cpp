/*
 * Builds a window's contents through chained calls. A control call checks the name, creates a Qt
 * widget in the window's client area, places and styles it, and registers it with addControl; a
 * menu goes to the menu bar instead and is not registered. Clicks on buttons, pictures and menu
 * entries do not run their action here but post it to the Gui with the window's name and a source
 * text. With a null window_ every call does nothing and still returns the definition, so a chain
 * runs through harmlessly. The closing call, end(), marks the window as defined.
 */
#include "forms/window_definition.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/error.h"
#include "forms/browse_grid.h"
#include "forms/controls.h"
#include "forms/date_box.h"
#include "forms/form_window.h"
#include "forms/gui.h"
#include "forms/program.h"
#include "forms/text_entry.h"

namespace qor::forms {

namespace {

// Alignment is not handled here: label and maskedNumericBox, which use it, set it themselves.
void applyStyle(QWidget* widget, const Style& style)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(style.size);
    font.setBold(style.bold);
    widget->setFont(font);
    if (style.red) {
        QPalette palette = widget->palette();
        // Widgets draw their text with different palette roles (labels WindowText, edit boxes
        // Text, buttons ButtonText), so red is set for all three.
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        palette.setColor(QPalette::Text, QColor(255, 0, 0));
        palette.setColor(QPalette::ButtonText, QColor(255, 0, 0));
        widget->setPalette(palette);
    }
}

// Gives only the horizontal flag; callers add the vertical one.
Qt::Alignment horizontal(Align a)
{
    switch (a) {
        case Align::Right:
            return Qt::AlignRight;
        case Align::Center:
            return Qt::AlignHCenter;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

// A button that Enter (either key) presses while it has the focus, as
// Space does. It knows the window system's time of the operator's press
// that made the click (the mouse button, Space or Enter going down), so the
// dispatcher can tell a double-click from two presses; a click made by the
// program itself (a script) has none.
class FormButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    // The time of the press behind the click now being made, once.
    std::optional<std::uint64_t> takePressTime() { return std::exchange(pressedAt_, std::nullopt); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Recorded before the base class sees the press; the click comes at the release, and its
        // handler then takes this time.
        pressedAt_ = event->timestamp();
        QPushButton::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; Enter with Ctrl,
        // Shift or Alt goes to the base class. Auto-repeat is left out so that a held key makes
        // one click.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
            event->accept();
            // Must come before click(), which runs the clicked handler at once, and that handler
            // takes the time.
            pressedAt_ = event->timestamp();
            click();
            return;
        }
        // The base class clicks when Space is let go, so only the time is noted here; repeats must
        // not replace the time of the first press.
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
            pressedAt_ = event->timestamp();
        QPushButton::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        pressedAt_.reset();  // a press let go elsewhere made no click
        QPushButton::focusOutEvent(event);
    }

private:
    // Empty unless an operator's press is waiting for its click; takePressTime empties it, so one
    // press never times two clicks.
    std::optional<std::uint64_t> pressedAt_;
};

// col is the x position and row the y. Width and height fall back separately when zero or
// negative: a box of width 0 and height 30 with defaults 120 and 24 becomes 120 by 30.
QRect place(const Box& box, int defaultWidth, int defaultHeight)
{
    return QRect(box.col, box.row, box.width > 0 ? box.width : defaultWidth,
                 box.height > 0 ? box.height : defaultHeight);
}

// Callers replace an empty date before calling this.
QDate qdate(const Date& d)
{
    return QDate(d.year(), d.month(), d.day());
}

}  // namespace

WindowDefinition& WindowDefinition::label(std::string_view name, Box box, std::string_view caption, Style style)
{
    if (window_ == nullptr)
        return *this;
    // Comes before the widget is created, so if it throws there is nothing to undo.
    window_->checkNewName(name);
    // The client area, as Qt parent, owns the widget and deletes it; this holds for the other
    // controls made here too.
    auto* label = new QLabel(toQt(caption), window_->clientArea());
    label->setGeometry(place(box, 120, 24));
    // Top alignment with word wrap lets a long caption run downward from the top of its box.
    label->setAlignment(horizontal(style.align) | Qt::AlignTop);
    label->setWordWrap(true);
    applyStyle(label, style);
    window_->addControl(name, ControlKind::Label, label);
    return *this;
}

WindowDefinition& WindowDefinition::textBox(std::string_view name, Box box, std::string_view text, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* edit = new TextBox(window_->clientArea());
    // TextBox sets a maximum length of 255, and setText cuts a longer text to it.
    edit->setText(toQt(text));
    edit->setGeometry(place(box, 120, 24));
    applyStyle(edit, style);
    window_->addControl(name, ControlKind::TextBox, edit);
    return *this;
}

WindowDefinition& WindowDefinition::numericBox(std::string_view name, Box box, std::string_view text, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* edit = new NumericBox(window_->clientArea());
    edit->setText(toQt(text));
    edit->setGeometry(place(box, 120, 24));
    applyStyle(edit, style);
    window_->addControl(name, ControlKind::NumericBox, edit);
    return *this;
}

WindowDefinition& WindowDefinition::maskedNumericBox(std::string_view name, Box box, std::string_view mask,
                                                     Number initial, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* edit = new MaskedNumericBox(window_->clientArea(), mask);
    edit->setNumber(initial);
    edit->setGeometry(place(box, 120, 24));
    // Left leaves the alignment the box was constructed with, so it does not force left alignment.
    if (style.align != Align::Left)
        edit->setAlignment(horizontal(style.align) | Qt::AlignVCenter);
    applyStyle(edit, style);
    window_->addControl(name, ControlKind::MaskedNumericBox, edit);
    return *this;
}

WindowDefinition& WindowDefinition::button(std::string_view name, Box box, std::string_view caption, Action action,
                                           Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* button = new FormButton(toQt(caption), window_->clientArea());
    button->setGeometry(place(box, 100, 28));
    button->setAutoDefault(false);
    applyStyle(button, style);
    Gui& gui = gui_;
    const std::string windowName = window_->name();
    const std::string fallback = windowName + "." + std::string(name);
    // The lambda outlives this call, so the names and the action are copied; gui is held by
    // reference and must outlive the button. A button "Save" in window "Main" has the fallback
    // "Main.Save". With the button as context, the connection ends when it is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [&gui, button, windowName, fallback, action] {
        gui.post(action, windowName, fallback, button->takePressTime());
    });
    window_->addControl(name, ControlKind::Button, button);
    return *this;
}

WindowDefinition& WindowDefinition::checkBox(std::string_view name, Box box, std::string_view caption, bool ticked,
                                             Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* check = new QCheckBox(toQt(caption), window_->clientArea());
    check->setChecked(ticked);
    check->setGeometry(place(box, 100, 28));
    applyStyle(check, style);
    window_->addControl(name, ControlKind::CheckBox, check);
    return *this;
}

WindowDefinition& WindowDefinition::image(std::string_view name, Box box, std::string_view pictureFile, Action onClick)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    // An absolute pictureFile replaces the working folder, as the path operator / does.
    const std::filesystem::path file = gui_.program().workingFolder() / std::string(pictureFile);
    auto* picture = new PictureBox(window_->clientArea(), QString::fromStdString(file.string()));
    picture->setGeometry(place(box, 100, 100));
    // Without an action the picture gets neither a click handler nor the hand cursor.
    if (onClick) {
        Gui& gui = gui_;
        const std::string windowName = window_->name();
        const std::string fallback = windowName + "." + std::string(name);
        picture->setClickAction([&gui, picture, windowName, fallback, onClick] {
            gui.post(onClick, windowName, fallback, picture->takePressTime());
        });
        picture->setCursor(Qt::PointingHandCursor);
    }
    window_->addControl(name, ControlKind::Image, picture);
    return *this;
}

WindowDefinition& WindowDefinition::datePicker(std::string_view name, Box box, Date initial, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* picker = new DateBox(window_->clientArea());
    // An empty date opens the box on today's date by the program's clock.
    picker->setDate(qdate(initial.isEmpty() ? gui_.program().clock.now().date : initial));
    picker->setGeometry(place(box, 120, 24));
    applyStyle(picker, style);
    window_->addControl(name, ControlKind::DatePicker, picker);
    return *this;
}

WindowDefinition& WindowDefinition::monthCalendar(std::string_view name, Box box, Date initial, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* calendar = new QCalendarWidget(window_->clientArea());
    applyStyle(calendar, style);
    calendar->setSelectedDate(qdate(initial.isEmpty() ? gui_.program().clock.now().date : initial));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The arrows and a click choose the date, as in a native month
    // calendar. Qt's typed-date pop-up is off: it is not part of this
    // control, and Qt leaks it when the calendar goes while it is up.
    calendar->setDateEditEnabled(false);
    // Measured after the font and header settings, which affect the size. The calendar takes its
    // own size: only col and row of the box are used, width and height are ignored.
    const QSize size = calendar->sizeHint();
    calendar->setGeometry(box.col, box.row, size.width(), size.height());
    window_->addControl(name, ControlKind::MonthCalendar, calendar);
    return *this;
}

WindowDefinition& WindowDefinition::richEdit(std::string_view name, Box box, std::string_view text, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    auto* edit = new RichEditBox(window_->clientArea());
    edit->setGeometry(place(box, 200, 100));
    applyStyle(edit, style);
    Control& c = window_->addControl(name, ControlKind::RichEdit, edit);
    // writeControl needs the Control that addControl returns, so the text goes in last here,
    // unlike in the one-line boxes.
    writeControl(c, window_->name(), Value(std::string(text)), {});
    return *this;
}

WindowDefinition& WindowDefinition::browse(std::string_view name, Box box, BrowseSpec spec, Style style)
{
    if (window_ == nullptr)
        return *this;
    window_->checkNewName(name);
    // spec is moved into the grid and must not be read after this.
    auto* grid = new BrowseGrid(window_->clientArea(), gui_.program(), window_->name(), std::move(spec));
    grid->setGeometry(place(box, 240, 150));
    applyStyle(grid, style);
    window_->addControl(name, ControlKind::Browse, grid);
    return *this;
}

WindowDefinition& WindowDefinition::menu(std::string_view dropDown, std::vector<MenuItem> items)
{
    if (window_ == nullptr)
        return *this;
    // Captions are shown as written: "&" is a character, not a mnemonic.
    auto shown = [](std::string_view caption) { return toQt(caption).replace(QLatin1Char('&'), QStringLiteral("&&")); };
    QMenu* menu = window_->menuBar()->addMenu(shown(dropDown));
    // The property keeps the caption unescaped: "A & B" stays so here, while the menu's own text
    // is "A && B".
    menu->setProperty("qorCaption", toQt(dropDown));
    Gui& gui = gui_;
    const std::string windowName = window_->name();
    for (MenuItem& item : items) {
        QAction* entry = menu->addAction(shown(item.caption));
        entry->setProperty("qorCaption", toQt(item.caption));
        // The operation's name is the item's caption; its source names the
        // drop-down too, so that two items never share one.
        Action action = std::move(item.action);
        if (action.operation.empty())
            action.operation = item.caption;
        // Window "Main", drop-down "File" and item "Exit" give "Main.menu.File.Exit". No press
        // time is posted for menu entries, unlike for buttons and pictures.
        const std::string source = windowName + ".menu." + std::string(dropDown) + "." + item.caption;
        QObject::connect(entry, &QAction::triggered, entry,
                         [&gui, windowName, source, action] { gui.post(action, windowName, source); });
    }
    return *this;
}

void WindowDefinition::end()
{
    if (window_ == nullptr)
        return;
    // Set before the icon is tried, so a missing or unreadable icon still leaves the window
    // defined.
    window_->defined = true;
    if (!window_->spec().icon.empty()) {
        const std::filesystem::path icon = gui_.program().workingFolder() / window_->spec().icon;
        const QIcon qicon(QString::fromStdString(icon.string()));
        // A QIcon made from a file name can be non-null though no image was loaded, so its sizes
        // are checked as well; otherwise the window keeps the icon it had.
        if (!qicon.isNull() && !qicon.availableSizes().isEmpty())
            window_->setWindowIcon(qicon);
    }
}

}  // namespace qor::forms
