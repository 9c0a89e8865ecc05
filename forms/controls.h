// The control kinds that need more than a plain Qt widget, and the reading
// and writing of control values.
//
// Values, per kind:
//   text box       reads its text; takes text only (anything else is a
//                  programming error), shown without trailing blanks
//   numeric box    reads the number its text reads as (0 when empty or
//                  unreadable); takes a number, shown as its number text
//   masked box     reads the number shown; takes a number, shown through the mask
//   date picker    reads the date shown, empty while it holds no whole
//                  date (date_box.h); takes a date (empty: today)
//   month calendar reads the date shown; takes a date (empty: today)
//   rich edit box  reads the whole text (lines joined by CR LF, as a memo
//                  stores them); takes the whole text
//   check box      reads .T./.F.; takes a logical
//   label          reads its caption; takes text
//   browse grid    reads the highlighted record number (0: none); takes a
//                  record number to highlight
// Writing a value equal to the one shown does nothing.
#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/date.h"
#include "core/value.h"
#include "forms/code_page.h"
#include "forms/form_window.h"

namespace qor::forms {

class Program;

// A text box that keeps only a signed decimal number (numeric_filter.h).
class NumericBox : public QLineEdit {
public:
    explicit NumericBox(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void filterText();
    bool filtering_ = false;
};

// Numeric entry shaped by a mask such as "9999999.99": as many digits
// before and after the point as the mask has digit places, shown right-aligned
// with all the mask's decimals. Entering the box, by Tab or by a click,
// selects the whole number, so what is typed replaces it: the shaped text
// ("      0.00") itself takes no further digit.
class MaskedNumericBox : public QLineEdit {
public:
    MaskedNumericBox(QWidget* parent, std::string_view mask);
    Number number() const;
    void setNumber(const Number& n);
    QString shaped(const Number& n) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int integerPlaces_ = 0;
    int decimalPlaces_ = 0;
    bool selectOnPress_ = false;  // focus came with this mouse press
};

// A picture scaled inside the box with its proportions kept, centred on the
// window's background; a click runs the action.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget* parent, const QString& file);
    void setClickAction(std::function<void()> action) { onClick_ = std::move(action); }
    bool hasPicture() const { return !picture_.isNull(); }
    void click();
    // The window system's time of the mouse press behind the click now being
    // made, once; none for a click the program makes (a script).
    std::optional<std::uint64_t> takePressTime() { return std::exchange(clickPressedAt_, std::nullopt); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
    std::optional<std::uint64_t> pressedAt_;       // the button went down
    std::optional<std::uint64_t> clickPressedAt_;  // of the click being made
    std::function<void()> onClick_;
};

Value readControl(const Control& control);
// `today` stands in for an empty date written to a date control.
void writeControl(Control& control, std::string_view window, const Value& value, Date today);

}  // namespace qor::forms
