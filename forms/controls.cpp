/*
 * Turns what a widget shows into a program Value and back, and gives the number boxes and the
 * picture behaviour of their own. readControl and writeControl switch on the control's kind and
 * cast its widget pointer to the Qt class of that kind, so kind and widget must agree. Text
 * crosses through fromQt and toQt, but a number box is read through numericText, because fromQt
 * throws on a character outside the code page. Writes to text, number and date boxes compare with
 * what is shown first, so an equal value sends no change signal and leaves the caret alone.
 */
#include "forms/controls.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <cmath>

#include "core/error.h"
#include "forms/browse_grid.h"
#include "forms/date_box.h"
#include "forms/numeric_filter.h"
#include "forms/text_entry.h"
#include "forms/value_text.h"

namespace qor::forms {

namespace {

// A number box's text as bytes the numeric filter reads: only ASCII can be
// part of a number, so any other character (one the code page cannot hold
// included) stands in as one the filter removes and a number never reads.
std::string numericText(const QString& text)
{
    // One byte goes out per UTF-16 unit, so a caret position in the box is the same position in
    // the result; filterText relies on that. "12€" becomes "12x".
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text)
        out += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : 'x';
    return out;
}

}  // namespace

// ---------------------------------------------------------------- numeric box

NumericBox::NumericBox(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(255);
    // textChanged comes for typing, pasting and setText alike, so text written by the program is
    // filtered too.
    connect(this, &QLineEdit::textChanged, this, [this] { filterText(); });
    first_click::watch(*this);
}

// The base class places the caret first; first_click runs after it and so has the last word.
void NumericBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    first_click::mousePressed(*this);
}

void NumericBox::filterText()
{
    // The setText below raises textChanged and so calls this method again; the flag ends that
    // nested call at once.
    if (filtering_)
        return;
    const std::string typed = numericText(text());
    const FilteredInput kept = filterNumericInput(typed, cursorPosition());
    // Text that needs no filtering is left untouched, since setText would move the caret and clear
    // the undo history.
    if (kept.text == typed)
        return;
    filtering_ = true;
    setText(toQt(kept.text));
    // setText leaves the caret at the end, so the filter's position has to be set after it.
    setCursorPosition(kept.caret);
    filtering_ = false;
}

// --------------------------------------------------------- masked numeric box

MaskedNumericBox::MaskedNumericBox(QWidget* parent, std::string_view mask) : QLineEdit(parent)
{
    // Without a point, find gives npos and substr takes the entire mask as the whole part, leaving
    // no decimals. "9999999.99" gives 7 and 2; characters other than '9' and '#' are not counted.
    const std::size_t point = mask.find('.');
    const std::string_view whole = mask.substr(0, point);
    for (char c : whole)
        if (c == '9' || c == '#')
            ++integerPlaces_;
    if (point != std::string_view::npos)
        for (char c : mask.substr(point + 1))
            if (c == '9' || c == '#')
                ++decimalPlaces_;
    // Blanks are let in at both ends because shaped pads with them. Each digit run may be empty,
    // so a half-typed number such as "-" or "12." is accepted while typing.
    const QString pattern = QStringLiteral("^ *-?\\d{0,%1}(\\.\\d{0,%2})? *$").arg(integerPlaces_).arg(decimalPlaces_);
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setText(shaped(Number::whole(0)));
}

Number MaskedNumericBox::number() const
{
    // The typed text gives the value; the mask, not the typing, gives the places passed on with
    // it.
    const Number n = numberFromBoxText(numericText(text()));
    return Number::withWidth(n.value(), integerPlaces_, decimalPlaces_, decimalPlaces_ == 0);
}

QString MaskedNumericBox::shaped(const Number& n) const
{
    // The point takes a place only when there are decimals: 7 + 2 + 1 = 10, so zero shows as six
    // blanks and "0.00". rightJustified only pads; a longer text is not cut.
    const int width = integerPlaces_ + (decimalPlaces_ > 0 ? decimalPlaces_ + 1 : 0);
    QString digits = QString::number(n.value(), 'f', decimalPlaces_);
    if (digits.startsWith(QLatin1Char('-')) && digits.count(QLatin1Char('0')) + 2 == digits.size())
        digits.remove(0, 1);  // no "-0.00"
    return digits.rightJustified(width, QLatin1Char(' '));
}

void MaskedNumericBox::setNumber(const Number& n)
{
    const QString shown = shaped(n);
    if (shown != text())
        setText(shown);
}

void MaskedNumericBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);  // selects all when tabbed into
    // Qt delivers the focus before the press that caused it, so the flag is ready when
    // mousePressEvent runs. Focus by Tab leaves it false.
    selectOnPress_ = event->reason() == Qt::MouseFocusReason;
}

void MaskedNumericBox::mousePressEvent(QMouseEvent* event)
{
    // The press that brought the focus would put the caret among the
    // blanks or after the last decimal, where no digit fits the mask.
    QLineEdit::mousePressEvent(event);
    if (selectOnPress_)
        selectAll();
    // Cleared after one press, so a second click in the focused box places the caret as usual.
    selectOnPress_ = false;
}

void MaskedNumericBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Reading the number and writing it back reshapes what was typed: "12.5" becomes "     12.50"
    // under "9999999.99".
    setNumber(number());
}

// ---------------------------------------------------------------- picture box

PictureBox::PictureBox(QWidget* parent, const QString& file) : QWidget(parent)
{
    // A file that cannot be read gives a null image; picture_ then stays null, the box paints
    // nothing, and it still takes clicks.
    QImageReader reader(file);
    const QImage image = reader.read();
    if (!image.isNull())
        picture_ = QPixmap::fromImage(image);
}

void PictureBox::click()
{
    // Calling an empty std::function throws, so a picture without an action ignores the click.
    if (onClick_)
        onClick_();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 x 100 picture in a 40 x 30 box is fitted to 40 x 20 and drawn 5 pixels down. This is
    // worked out at each paint, so it follows a change of size.
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(target, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->timestamp();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting the button go outside the box makes no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The press time is on offer only while click() runs, so the action can take it; the reset
        // afterwards keeps it from a later click made by the program.
        clickPressedAt_ = std::exchange(pressedAt_, std::nullopt);
        click();
        clickPressedAt_.reset();
    }
}

// ------------------------------------------------------------ reading values

namespace {

Date fromQDate(const QDate& d)
{
    return d.isValid() ? Date::fromParts(d.year(), d.month(), d.day()) : Date{};
}

// Callers put today in place of an empty date before they come here.
QDate toQDate(const Date& d)
{
    return QDate(d.year(), d.month(), d.day());
}

// QPlainTextEdit gives lines joined by a bare LF; each LF is widened to CR LF for the program.
std::string richText(const QString& plain)
{
    std::string text = fromQt(plain);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// Drops a CR only when an LF follows it, so stored line ends match the bare LF that toPlainText
// gives; a lone CR is kept.
QString plainFromRich(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return toQt(out);
}

// Being noreturn, it lets each case of writeControl go on after its check with the value's type
// settled.
[[noreturn]] void wrongType(const Control& c, std::string_view window, const Value& v)
{
    throw RuntimeError::verbatim("Control: " + c.name + " Of " + std::string(window) + " cannot take a value of type " +
                                 std::string(1, v.typeLetter()) + ". Program Terminated");
}

}  // namespace

Value readControl(const Control& c)
{
    switch (c.kind) {
        case ControlKind::Label:
            return fromQt(static_cast<QLabel*>(c.widget)->text());
        case ControlKind::TextBox:
            return fromQt(static_cast<QLineEdit*>(c.widget)->text());
        case ControlKind::NumericBox:
            return numberFromBoxText(numericText(static_cast<QLineEdit*>(c.widget)->text()));
        case ControlKind::MaskedNumericBox:
            return static_cast<MaskedNumericBox*>(c.widget)->number();
        // A caption can be read here, but writeControl refuses to write one to a button.
        case ControlKind::Button:
            return fromQt(static_cast<QAbstractButton*>(c.widget)->text());
        case ControlKind::CheckBox:
            return static_cast<QCheckBox*>(c.widget)->isChecked();
        case ControlKind::Image:
            return Value{};
        case ControlKind::DatePicker:
            return fromQDate(static_cast<DateBox*>(c.widget)->date());
        case ControlKind::MonthCalendar:
            return fromQDate(static_cast<QCalendarWidget*>(c.widget)->selectedDate());
        case ControlKind::RichEdit:
            return richText(static_cast<QPlainTextEdit*>(c.widget)->toPlainText());
        case ControlKind::Browse:
            // A double holds whole numbers exactly up to 2^53, so the record number passes through
            // unchanged.
            return Number::whole(static_cast<double>(static_cast<BrowseGrid*>(c.widget)->highlightedRecord()));
    }
    return Value{};
}

// Each case checks the type before touching the widget, so a refused value changes nothing on
// screen. `window` serves only the error text.
void writeControl(Control& c, std::string_view window, const Value& v, Date today)
{
    switch (c.kind) {
        case ControlKind::Label: {
            if (!v.isText())
                wrongType(c, window, v);
            auto* label = static_cast<QLabel*>(c.widget);
            if (label->text() != toQt(v.text()))
                label->setText(toQt(v.text()));
            return;
        }
        case ControlKind::TextBox: {
            if (!v.isText())
                wrongType(c, window, v);
            auto* box = static_cast<QLineEdit*>(c.widget);
            // Blanks are cut before the comparison, so "Smith   " written over "Smith" counts as
            // equal.
            const QString shown = toQt(withoutTrailingBlanks(v.text()));
            if (box->text() != shown)
                box->setText(shown);
            // Runs even when the text was already the same, so first_click hears of each write.
            first_click::programWrote(*box);
            return;
        }
        case ControlKind::NumericBox: {
            if (!v.isNumber())
                wrongType(c, window, v);
            auto* box = static_cast<QLineEdit*>(c.widget);
            const QString shown = toQt(shownNumber(v.number()));
            if (box->text() != shown)
                box->setText(shown);
            first_click::programWrote(*box);
            return;
        }
        case ControlKind::MaskedNumericBox:
            if (!v.isNumber())
                wrongType(c, window, v);
            static_cast<MaskedNumericBox*>(c.widget)->setNumber(v.number());
            return;
        case ControlKind::CheckBox:
            if (!v.isLogical())
                wrongType(c, window, v);
            static_cast<QCheckBox*>(c.widget)->setChecked(v.logical());
            return;
        case ControlKind::DatePicker: {
            if (!v.isDate())
                wrongType(c, window, v);
            auto* picker = static_cast<DateBox*>(c.widget);
            const QDate shown = toQDate(v.date().isEmpty() ? today : v.date());
            if (picker->date() != shown)
                picker->setDate(shown);
            return;
        }
        case ControlKind::MonthCalendar: {
            if (!v.isDate())
                wrongType(c, window, v);
            auto* calendar = static_cast<QCalendarWidget*>(c.widget);
            const QDate shown = toQDate(v.date().isEmpty() ? today : v.date());
            if (calendar->selectedDate() != shown)
                calendar->setSelectedDate(shown);
            return;
        }
        case ControlKind::RichEdit: {
            if (!v.isText())
                wrongType(c, window, v);
            auto* edit = static_cast<QPlainTextEdit*>(c.widget);
            const QString shown = plainFromRich(v.text());
            // setPlainText would send the caret to the start and drop the undo history, so equal
            // text is left alone.
            if (edit->toPlainText() != shown)
                edit->setPlainText(shown);
            return;
        }
        case ControlKind::Browse:
            if (!v.isNumber())
                wrongType(c, window, v);
            // The cast cuts a fraction off: 5.9 highlights record 5.
            static_cast<BrowseGrid*>(c.widget)->highlightRecord(static_cast<std::int64_t>(v.number().value()));
            return;
        // These two take no value of any type and fall to the error after the switch.
        case ControlKind::Button:
        case ControlKind::Image:
            break;
    }
    wrongType(c, window, v);
}

}  // namespace qor::forms
