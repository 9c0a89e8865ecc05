/*
 * Edits a date as the fixed text "MM/DD/YYYY" over eight digit slots, each holding a digit or '_'
 * for a gap. digits_ is what the box really holds, and the text is redrawn from it, so whatever
 * would edit the text directly is blocked or rerouted. Typing, deleting and pasting work on a copy
 * of the slots; take adopts the copy only when possible finds that a date can still come of it,
 * and otherwise the box stays as it was. setDate, used by the program and the calendar, fills the
 * slots from a valid QDate directly.
 */
#include "forms/date_box.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

#include "forms/text_entry.h"

namespace qor::forms {

namespace {

// Marks an empty slot; digitValue gives -1 for it, so part may be called only on slots that whole
// has passed.
constexpr QChar kNone = QLatin1Char('_');

// The text position of digit slot `slot` (0..8) in "MM/DD/YYYY".
int positionOf(int slot)
{
    // Skips the slashes: slot 1 is position 1, slot 2 is 3, slot 4 is 6, and slot 8, past the last
    // digit, is 10.
    return slot < 2 ? slot : slot < 4 ? slot + 1 : slot + 2;
}

int part(const std::array<QChar, 8>& digits, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + digits[static_cast<std::size_t>(i)].digitValue();
    return n;
}

bool whole(const std::array<QChar, 8>& digits, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        if (digits[static_cast<std::size_t>(i)] == kNone)
            return false;
    return true;
}

}  // namespace

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    // The slots are filled before the first text is drawn from them: "__/__/____".
    digits_.fill(kNone);
    setText(shown(digits_));
    // Dropped text would go into the line without passing through digits_, and the two would
    // disagree.
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);  // no Paste, Cut or Undo past the rules
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("qorCalendarButton"));
    connect(drop, &QAction::triggered, this, &DateBox::showCalendar);
    first_click::watch(*this);
}

QString DateBox::shown(const Digits& d)
{
    QString text;
    for (int i = 0; i < 8; ++i) {
        if (i == 2 || i == 4)
            text += QLatin1Char('/');
        text += d[static_cast<std::size_t>(i)];
    }
    return text;
}

// Judges only the parts that are complete, so a date may be typed in any order. "02/30" is refused
// before a year is given; "02/29" stands until a year such as 2023 rules it out.
bool DateBox::possible(const Digits& d)
{
    if (whole(d, 0, 2) && (part(d, 0, 2) < 1 || part(d, 0, 2) > 12))
        return false;
    if (whole(d, 2, 2)) {
        const int day = part(d, 2, 2);
        // The most days the month can have (29 February until the year says).
        const int most = whole(d, 0, 2) ? QDate(2000, part(d, 0, 2), 1).daysInMonth() : 31;
        if (day < 1 || day > most)
            return false;
    }
    if (whole(d, 4, 4)) {
        const int year = part(d, 4, 4);
        // "0000" is refused because QDate has no year 0.
        if (year < 1)
            return false;
        if (whole(d, 0, 4) && !QDate(year, part(d, 0, 2), part(d, 2, 2)).isValid())
            return false;
    }
    return true;
}

// A single gap gives a null QDate, which readControl turns into an empty date.
QDate DateBox::date() const
{
    if (!whole(digits_, 0, 8))
        return {};
    return QDate(part(digits_, 4, 4), part(digits_, 0, 2), part(digits_, 2, 2));
}

void DateBox::setDate(const QDate& date)
{
    // An invalid date leaves the box as it is, so this cannot be used to clear it.
    if (!date.isValid())
        return;
    const QString text = date.toString(QStringLiteral("MMddyyyy"));
    for (int i = 0; i < 8; ++i)
        digits_[static_cast<std::size_t>(i)] = text[i];
    // setText does not raise textEdited, so a date set by the program does not look typed;
    // showCalendar raises it itself.
    setText(shown(digits_));
    first_click::programWrote(*this);
}

// Shows the slots that were tried, not those the box still holds.
void DateBox::refuse(const Digits& d)
{
    showRefusal(*this, QStringLiteral("The box \"%1\" takes a date as month/day/year: \"%2\" cannot be one. "
                                      "It was not entered.")
                           .arg(boxCaption(*this), shown(d)));
}

bool DateBox::take(const Digits& d, int slot)
{
    if (!possible(d)) {
        refuse(d);
        return false;
    }
    // digits_ changes before setText, so a listener to textChanged that calls date() gets the new
    // date. The caret and the modified flag come after, because setText resets both, and
    // textEdited is raised by hand because setText does not.
    digits_ = d;
    setText(shown(digits_));
    setCursorPosition(positionOf(slot));
    setModified(true);
    emit textEdited(text());
    return true;
}

int DateBox::slotAtCaret() const
{
    // Undoes positionOf, with a selection counting from its start. Both sides of a slash give the
    // slot after it: positions 2 and 3 are slot 2, positions 5 and 6 are slot 4.
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    return at <= 2 ? std::min(at, 2) : at <= 5 ? std::min(at - 1, 4) : std::min(at - 2, 8);
}

void DateBox::typeText(const QString& text)
{
    setFocus();
    // Starts from empty slots, so pasted text replaces the date instead of joining it at the
    // caret. "12252024" fills slots 0 to 7 and leaves the caret at the end; a ninth digit is
    // refused, and digits_ stays untouched.
    Digits d;
    d.fill(kNone);
    int slot = 0;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80 && slot < 8)
            d[static_cast<std::size_t>(slot++)] = c;
        else if ((c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) && slot > 0 && slot < 4)
            slot = slot <= 2 ? 2 : 4;
        else if (!c.isSpace()) {
            refuse(d);
            return;
        }
    }
    take(d, slot);
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const bool all = hasSelectedText() && selectedText().size() == text().size();
    Digits d = digits_;
    // With the entire text selected, these keys start from empty slots: typing 3 over "12/25/2024"
    // gives "3_/__/____". Other keys keep the digits.
    if (all && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                (event->text().size() == 1 && event->text()[0].isDigit())))
        d.fill(kNone);
    int slot = all ? 0 : slotAtCaret();
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        showCalendar();
        event->accept();
        return;
    }
    // Handled here because the base class would insert the clipboard text as it stands, past
    // digits_.
    if (event->matches(QKeySequence::Paste)) {
        typeText(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteStartOfWord)) {
        // Swallowed for the same reason: the base class would change the text but not the slots.
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Backspace:
            if (all) {
                take(d, 0);
            } else if (slot > 0) {
                // The slot becomes a gap and nothing moves up, so the other parts keep their
                // places. With the caret just after the second slash, this clears the last digit
                // of the day.
                d[static_cast<std::size_t>(slot - 1)] = kNone;
                take(d, slot - 1);
            }
            event->accept();
            return;
        case Qt::Key_Delete:
            if (all) {
                take(d, 0);
            } else if (slot < 8) {
                d[static_cast<std::size_t>(slot)] = kNone;
                take(d, slot);
            }
            event->accept();
            return;
        default:
            break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        typed[0].isPrint()) {
        const QChar c = typed[0];
        if (c.isDigit() && c.unicode() < 0x80) {
            // At the end of a date not yet whole: into its first gap.
            for (int i = 0; slot == 8 && i < 8; ++i)
                if (d[static_cast<std::size_t>(i)] == kNone)
                    slot = i;
            if (slot < 8) {
                // The digit replaces what the slot held. With "1_" as the month, a 3 would make
                // 13; take refuses it and the 1 stays.
                d[static_cast<std::size_t>(slot)] = c;
                take(d, slot + 1);
            } else {
                QApplication::beep();  // the date is whole: nothing more goes in
            }
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            // On to the next part, unless the caret is at a part's start.
            setCursorPosition(positionOf(slot == 0 || slot == 2 || slot >= 4 ? slot : slot < 2 ? 2 : 4));
        } else {
            refuse(digits_);
        }
        event->accept();
        return;
    }
    // Moving the caret, selecting, copying, Tab: as any box.
    QLineEdit::keyPressEvent(event);
}

void DateBox::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();  // composed text is no digit of a date
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    // first_click runs after the base class has placed the caret, so the press cannot undo what it
    // does.
    QLineEdit::mousePressEvent(event);
    first_click::mousePressed(*this);
}

void DateBox::showCalendar()
{
    if (calendar_ == nullptr) {
        // Made at the first opening and kept for the next ones; as a child of the box it is
        // deleted with it.
        calendar_ = new QCalendarWidget(this);
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(false);
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& picked) {
            // The popup closes before the date is set and announced, so listeners to textEdited
            // run with it already hidden.
            calendar_->hide();
            setDate(picked);
            emit textEdited(text());
            setFocus(Qt::PopupFocusReason);
        });
        connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& picked) {
            calendar_->hide();
            setDate(picked);
            emit textEdited(text());
            setFocus(Qt::PopupFocusReason);
        });
    }
    // While the date has gaps, the calendar keeps the day it last had selected.
    if (date().isValid())
        calendar_->setSelectedDate(date());
    calendar_->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates, here just below the
    // box's lower left corner.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DateBox::refuseIncomplete()
{
    // The box takes the focus before the message is shown, and the digits already typed stay, so
    // entry can go on from them.
    setFocus();
    showRefusal(*this, QStringLiteral("The box \"%1\" holds no whole date: \"%2\". Type it as month/day/year "
                                      "or pick it from the calendar.")
                           .arg(boxCaption(*this), shown(digits_)));
}

}  // namespace qor::forms
