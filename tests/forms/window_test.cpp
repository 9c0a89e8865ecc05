// Windows and controls by name, values per kind, programming errors.
#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <fstream>
#include <sstream>

#include "core/error.h"
#include "forms/controls.h"
#include "forms/form_window.h"
#include "forms_fixture.h"

namespace qor::forms::testing {
namespace {

// Defines windows in code, then finds their controls by name to check values, error messages,
// typing, geometry and message boxes. Most tests work on a window that is defined but never
// activated. Those that need one on the screen queue their steps with later(), because activate
// and MSGINFO block until the window is released or the box answered. errorOf turns a RuntimeError
// into its message, so a programming error can be compared as text, and a call that throws nothing
// yields "(no error)" and fails the comparison.
std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.message();
    }
    return "(no error)";
}

TEST_F(FormsTest, NamesAreFoundWithoutRegardToCase)
{
    auto w = program->gui.defineWindow({"computerprofile", "", 0, 0, 400, 300});
    w.textBox("street", {10, 10, 100, 20}, "Main St");
    w.end();
    // Both the window's and the control's name may differ in case from the definition.
    EXPECT_EQ(program->gui.valueByName("computerprofile", "Street").text(), "Main St");
    EXPECT_EQ(program->gui.valueByName("ComputerProfile", "STREET").text(), "Main St");
}

TEST_F(FormsTest, MissingNamesAreProgrammingErrors)
{
    auto w = program->gui.defineWindow({"customers", "", 0, 0, 400, 300});
    w.textBox("custname", {10, 10, 100, 20});
    // Names that differ only in case clash, and this is reported as the control is added, before
    // end(). The message repeats the spelling of the failing call.
    EXPECT_EQ(errorOf([&] {
                  w.textBox("CustName", {10, 40, 100, 20});
              }),
              "Control: CustName Of customers Already defined. Program Terminated");
    w.end();
    EXPECT_EQ(errorOf([&] { program->gui.valueByName("products", "item"); }),
              "Window: products is not defined. Program terminated");
    EXPECT_EQ(errorOf([&] { program->gui.setValueByName("customers", "custcity", Value("x")); }),
              "Control: custcity Of customers Not defined. Program Terminated");
    // A number is not converted for a text box: type N is refused with an error.
    EXPECT_EQ(errorOf([&] { program->gui.setValueByName("customers", "custname", Value(Number::whole(3))); }),
              "Control: custname Of customers cannot take a value of type N. Program Terminated");
}

TEST_F(FormsTest, ValuesPerKind)
{
    auto w = program->gui.defineWindow({"all", "", 0, 0, 600, 500});
    w.textBox("name", {10, 10, 100, 20});
    w.numericBox("qty", {10, 40, 100, 20}, "1");
    w.maskedNumericBox("due", {10, 70, 120, 24}, "9999999.99", Number::decimal(12.5, 2), {.align = Align::Right});
    w.datePicker("when", {10, 100, 120, 24}, Date::fromParts(2017, 9, 25));
    w.richEdit("memo", {10, 130, 200, 80});
    w.checkBox("tick", {10, 220}, "Tick", true);
    w.end();
    Gui& gui = program->gui;

    // Trailing blanks, such as those that pad a table field, are cut before the text is shown, so
    // the value reads back without them.
    gui.setValueByName("all", "name", Value("Smith   "));
    EXPECT_EQ(fromQt(static_cast<QLineEdit*>(gui.control("all", "name").widget)->text()), "Smith");
    EXPECT_EQ(gui.valueByName("all", "name").text(), "Smith");

    EXPECT_DOUBLE_EQ(gui.valueByName("all", "qty").number().value(), 1);
    gui.setValueByName("all", "qty", Value(Number::whole(7)));
    EXPECT_EQ(fromQt(static_cast<QLineEdit*>(gui.control("all", "qty").widget)->text()), "7");
    // The number's own decimals decide the text, so 12.5 with two decimals shows as "12.50", while
    // the whole number above shows as "7".
    gui.setValueByName("all", "qty", Value(Number::decimal(12.5, 2)));
    EXPECT_EQ(fromQt(static_cast<QLineEdit*>(gui.control("all", "qty").widget)->text()), "12.50");
    EXPECT_DOUBLE_EQ(gui.valueByName("all", "qty").number().value(), 12.5);
    // An emptied box reads as 0, not as an error.
    static_cast<QLineEdit*>(gui.control("all", "qty").widget)->clear();
    EXPECT_DOUBLE_EQ(gui.valueByName("all", "qty").number().value(), 0);

    // The mask is ten characters wide and "12.50" takes five, so five blanks come first.
    EXPECT_EQ(fromQt(static_cast<QLineEdit*>(gui.control("all", "due").widget)->text()), "     12.50");
    EXPECT_DOUBLE_EQ(gui.valueByName("all", "due").number().value(), 12.5);

    EXPECT_EQ(gui.valueByName("all", "when").date(), Date::fromParts(2017, 9, 25));
    // An empty date turns into today's, taken from the program's clock and not straight from the
    // system's.
    gui.setValueByName("all", "when", Value(Date{}));
    EXPECT_EQ(gui.valueByName("all", "when").date(), program->clock.now().date);

    gui.setValueByName("all", "memo", Value("line one\r\nline two"));
    EXPECT_EQ(gui.valueByName("all", "memo").text(), "line one\r\nline two");
    EXPECT_TRUE(gui.valueByName("all", "tick").logical());
}

TEST_F(FormsTest, TypingIntoANumericBoxIsFiltered)
{
    auto w = program->gui.defineWindow({"count", "", 0, 0, 300, 200});
    w.numericBox("bills", {10, 10, 100, 20});
    w.end();
    auto* box = static_cast<QLineEdit*>(program->gui.control("count", "bills").widget);
    QTest::keyClicks(box, "1a2");
    EXPECT_EQ(box->text(), "12");
    box->clear();
    QTest::keyClicks(box, "-5-");
    EXPECT_EQ(box->text(), "-5");
    box->clear();
    // The second point is refused but the "3" after it is still taken, so the result is "1.23" and
    // not "1.2".
    QTest::keyClicks(box, "1.2.3");
    EXPECT_EQ(box->text(), "1.23");
    // A refused character typed in the middle leaves the caret where it was.
    box->setCursorPosition(1);
    QTest::keyClicks(box, "x");
    EXPECT_EQ(box->text(), "1.23");
    EXPECT_EQ(box->cursorPosition(), 1);
}

// A click into a masked box showing "      0.00" selects the number, so the
// digits typed replace it instead of being refused by the mask.
TEST_F(FormsTest, TypingIntoAMaskedBoxReplacesTheNumberShown)
{
    auto w = program->gui.defineWindow({"due", "", 0, 0, 300, 200});
    // A second box gives the focus somewhere to go, so that each click on the masked box enters it
    // afresh.
    w.textBox("name", {10, 10, 100, 20});
    w.maskedNumericBox("grdtotal", {10, 50, 120, 24}, "9999999.99", Number::decimal(0, 2));
    w.end();
    later([&] {
        auto* box = static_cast<QLineEdit*>(program->gui.control("due", "grdtotal").widget);
        box->window()->activateWindow();
        // Focus changes and clicks behave as for an operator only once the window is active, so
        // the test waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        // One click lands near the right edge and one near the left, since the result must not
        // depend on where the caret would fall.
        for (const int x : {box->width() - 3, 3}) {
            program->gui.control("due", "name").widget->setFocus();
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, box->height() / 2));
            QTest::keyClicks(box, "12.5");
            EXPECT_EQ(box->text(), "12.5") << "clicked at " << x;
        }
        // The text is "12.5", so the "9" fills the second decimal and the "1" is refused.
        QTest::keyClicks(box, "91");  // a third decimal does not fit the mask
        EXPECT_EQ(box->text(), "12.59");
        program->gui.control("due", "name").widget->setFocus();
        // Losing the focus pads the text to the mask's width again: five blanks and "12.59".
        EXPECT_EQ(box->text(), "     12.59");
        EXPECT_DOUBLE_EQ(program->gui.valueByName("due", "grdtotal").number().value(), 12.59);
        // Ends the activate call below, which blocks until then.
        program->gui.release("due");
    });
    program->gui.activate("due");
}

TEST_F(FormsTest, WindowGeometryAndCentring)
{
    auto w = program->gui.defineWindow({"corner", "", 0, 0, 307, 131});
    w.end();
    FormWindow& win = program->gui.window("corner");
    EXPECT_EQ(win.frameGeometry().topLeft(), QPoint(0, 0));
    program->gui.center("corner");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centring uses the whole screen, not the area free of panels, and halves are rounded down: on
    // a screen 1920 wide, (1920 - 307) / 2 gives 806.
    EXPECT_EQ(win.frameGeometry().topLeft(), QPoint((screen.width() - 307) / 2, (screen.height() - 131) / 2));
    // The size given in the definition is that of the whole frame, title bar included.
    EXPECT_EQ(win.frameGeometry().size(), QSize(307, 131));
}

TEST_F(FormsTest, ControlsTakeTheirPlacesAndFonts)
{
    auto w = program->gui.defineWindow({"fonts", "", 0, 0, 400, 300});
    w.label("Label_8", {50, 10, 200, 30}, "Customer Records", {.size = 18, .bold = true, .red = true});
    w.label("total", {50, 50, 120, 24}, "GST $", {.align = Align::Right});
    // Placed partly beyond the 400 by 300 window on purpose of the check below: the position is
    // kept as given, not pulled inside. No size is passed, so the button gets the default 100 by
    // 28.
    w.button("Done", {440, 290}, "Complete", {});
    w.end();
    auto* title = static_cast<QLabel*>(program->gui.control("fonts", "Label_8").widget);
    EXPECT_EQ(title->font().family(), "Arial");
    EXPECT_EQ(title->font().pointSize(), 18);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(title->geometry(), QRect(50, 10, 200, 30));
    // Tested as a bit because the alignment also carries a vertical part.
    EXPECT_TRUE(static_cast<QLabel*>(program->gui.control("fonts", "total").widget)->alignment() & Qt::AlignRight);
    EXPECT_EQ(program->gui.control("fonts", "done").widget->geometry(), QRect(440, 290, 100, 28));
}

TEST_F(FormsTest, MessageBoxIsAnsweredAndShowsValuesAsText)
{
    defineSimple("owner");
    std::string shown;
    std::string title;
    later([&] {
        // Guards the call to back() below, which needs at least one open box.
        ASSERT_EQ(program->gui.openBoxes().size(), 1u);
        QMessageBox* box = program->gui.openBoxes().back();
        shown = box->text().toStdString();
        title = box->windowTitle().toStdString();
        // Answering the box is what lets MSGINFO return, and it also takes the box off the open
        // list checked at the end.
        box->button(QMessageBox::Ok)->click();
    });
    program->gui.MSGINFO(Value(Number::decimal(12.5, 2)));
    EXPECT_EQ(shown, "12.50");
    EXPECT_EQ(title, "");
    EXPECT_TRUE(program->gui.openBoxes().empty());
}

}  // namespace
}  // namespace qor::forms::testing
