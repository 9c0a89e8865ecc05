// Text between the tables' bytes and the boxes: the Windows-1252 code page,
// one-line boxes, and characters no table can hold, typed and pasted into
// real controls.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <functional>

#include "core/error.h"
#include "forms/code_page.h"
#include "forms/controls.h"
#include "forms/text_entry.h"
#include "forms_fixture.h"

namespace qor::forms::testing {
namespace {

// Checks the conversion between Windows-1252 bytes and Qt text, then how boxes clean, accept or
// refuse what is typed or pasted. The conversion tests call the functions directly. The
// TextEntryTest cases send key events to the controls of one window, read the stored bytes back by
// name, and use hintOf to learn whether the action was refused. A refusal is expected to leave the
// box as it was, so most cases check the hint and the value together.
TEST(CodePage, EveryByteReadsBackAndWritesBackUnchanged)
{
    std::string every;
    // The counter is an int because a char could not reach 256. The string starts with a zero
    // byte, so its length has to come from std::string and not from a terminator.
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const QString shown = toQt(every);
    // One UTF-16 unit per byte is what lets the loop below use the byte value as an index.
    ASSERT_EQ(shown.size(), 256);
    EXPECT_EQ(fromQt(shown), every);
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252. They map to the
    // control code of the same number, which keeps the round trip exact.
    const struct {
        int byte;
        char16_t shown;
    } cases[] = {{'A', u'A'},    {0x80, u'€'},   {0x93, u'“'},   {0x94, u'”'},  {0x96, u'–'},
                 {0x97, u'—'},   {0x9F, u'Ÿ'},   {0xE9, u'é'},   {0xFF, u'ÿ'},  {0x81, 0x0081},
                 {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}};
    for (const auto& c : cases)
        EXPECT_EQ(shown[c.byte].unicode(), c.shown) << "byte " << c.byte;
}

TEST(CodePage, ACharacterOutsideTheCodePageIsNamedNeverReplaced)
{
    EXPECT_EQ(firstUnheldCharacter(QString::fromUtf8("Zoë Müller, 12 € – “quoted”")), std::nullopt);
    // Only the first offender is returned: "ó" is in the code page, but "ź" is not and goes
    // unnamed.
    EXPECT_EQ(firstUnheldCharacter(QString::fromUtf8("Łódź")), QString::fromUtf8("Ł"));
    EXPECT_EQ(firstUnheldCharacter(QString::fromUtf8("ok → 😀")), QString::fromUtf8("→"));
    // This character takes two UTF-16 units, and both must come back together, not half a pair.
    EXPECT_EQ(firstUnheldCharacter(QString::fromUtf8("ok 😀")), QString::fromUtf8("😀"));
    // A C1 control whose byte stands for another character has no byte.
    EXPECT_TRUE(firstUnheldCharacter(QString(QChar(0x80))).has_value());
    EXPECT_THROW(fromQt(QString::fromUtf8("Łódź")), RuntimeError);
}

// Defines the window without activating it, since the tests send events straight to its controls.
// Each box follows a label, and a refusal names the box by that label without its colon: "City:"
// is reported as "City".
class TextEntryTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        auto w = program->gui.defineWindow({"customers", "", 0, 0, 500, 400});
        w.label("Label_2", {40, 80, 90, 20}, "Address");
        w.textBox("custstreet", {140, 80, 220, 20});
        w.label("Label_3", {40, 110, 120, 24}, "City:");
        w.textBox("custcity", {140, 110, 160, 20}, "Vancouver");
        w.label("Label_9", {40, 150, 120, 20}, "Notes");
        w.richEdit("notes", {40, 172, 300, 100});
        w.end();
    }

    QWidget* box(const char* name) { return program->gui.control("customers", name).widget; }
    std::string value(const char* name) { return program->gui.valueByName("customers", name).text(); }

    // Runs `act` and returns the refusal hint it left on the screen (empty:
    // none). A refusal never opens a message box.
    QString hintOf(const std::function<void()>& act)
    {
        // Hints left by an earlier action are hidden first, so that the text returned can only
        // come from this one.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("qorRefusalHint"))
                top->hide();
        act();
        EXPECT_TRUE(program->gui.openBoxes().empty());
        return shownRefusal();
    }

    // Delivers the events directly and synchronously, so the target needs no focus and the result
    // can be read as soon as this returns. Shortcuts such as Ctrl+V pass no text.
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &up);
    }
};

TEST_F(TextEntryTest, TextTypedIntoABoxReachesTheValueAsWindows1252OnOneLine)
{
    const struct {
        const char* typed;
        std::string stored;
    } cases[] = {
        {"Zoë Müller", "Zo\xEB M\xFCller"},
        {"12 € – “quoted”", "12 \x80 \x96 \x93quoted\x94"},
        {"Line one\nLine two", "Line one Line two"},
        {"a\r\nb\tc\rd", "a b c d"},
    };
    // The expected bytes follow the code page, for example "ë" as 0xEB and "€" as 0x80. A line
    // break or tab becomes one blank, and CR LF counts as a single break, so "a\r\nb" gives "a b".
    for (const auto& c : cases) {
        EXPECT_EQ(hintOf([&] { typeInto(box("custstreet"), QString::fromUtf8(c.typed)); }), QString());
        EXPECT_EQ(value("custstreet"), c.stored) << c.typed;
        // And the stored bytes show as they were typed, on one line.
        program->gui.setValueByName("customers", "custstreet", Value(std::string("x")));
        // The box was just set to "x", so the text compared below must come from this call and not
        // from the typing.
        program->gui.setValueByName("customers", "custstreet", Value(c.stored));
        EXPECT_EQ(static_cast<QLineEdit*>(box("custstreet"))->text(), toQt(c.stored));
    }
}

TEST_F(TextEntryTest, APasteIsCleanedOrRefusedWholeWithAHintNamingTheBoxAndTheCharacter)
{
    auto* city = static_cast<QLineEdit*>(box("custcity"));
    const QString refusal = QString::fromUtf8(
        "The box \"City\" cannot hold the character \"Ł\": the tables keep only the characters of the Windows-1252 "
        "code page. It was not entered.");

    QApplication::clipboard()->setText(QString::fromUtf8("Łódź"));
    // With everything selected, an accepted paste would replace the whole text, so an unchanged
    // "Vancouver" proves that nothing was deleted either.
    city->selectAll();
    EXPECT_EQ(hintOf([&] { press(city, Qt::Key_V, Qt::ControlModifier); }), refusal);
    EXPECT_EQ(value("custcity"), "Vancouver");

    // A key that types such a character does nothing but say so; the keys
    // after it are typed.
    city->end(false);
    EXPECT_EQ(hintOf([&] { press(city, Qt::Key_L, Qt::NoModifier, QString::fromUtf8("Ł")); }), refusal);
    press(city, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(value("custcity"), "Vancouverx");
    // Removes the "x" typed above before the next paste is tried.
    program->gui.setValueByName("customers", "custcity", Value(std::string("Vancouver")));

    QApplication::clipboard()->setText("North\r\nVancouver");
    city->selectAll();
    EXPECT_EQ(hintOf([&] { press(city, Qt::Key_V, Qt::ControlModifier); }), QString());
    EXPECT_EQ(value("custcity"), "North Vancouver");
}

TEST_F(TextEntryTest, ARichEditBoxKeepsItsLinesAndRefusesWhatNoTableHolds)
{
    // A rich edit box keeps the line break and stores it as CR LF, where a one-line box would turn
    // it into a blank.
    EXPECT_EQ(hintOf([&] { typeInto(box("notes"), QString::fromUtf8("Line one\nLine two – done")); }), QString());
    EXPECT_EQ(value("notes"), "Line one\r\nLine two \x96 done");

    QApplication::clipboard()->setText(QString::fromUtf8("Kraków → Łódź"));
    const QString said = hintOf([&] { press(box("notes"), Qt::Key_V, Qt::ControlModifier); });
    // The arrow is named because "Kraków" passes: "ó" is in the code page. The letters after the
    // arrow are never reported.
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("The box \"Notes\" cannot hold the character \"→\"")))
        << said.toStdString();
    EXPECT_EQ(value("notes"), "Line one\r\nLine two \x96 done");
}

// Found by the monkey (seed 6064): a number box's text read while its own
// focus left it must never throw from inside Qt's event handler.
TEST(NumberBoxes, ALetterNoTableHoldsReadsAsNoNumberNeverAsAnError)
{
    // Declared before the boxes so that it is destroyed after them. The boxes then leave their
    // parent first and are not deleted twice.
    QWidget parent;
    MaskedNumericBox masked(&parent, "9999.99");
    masked.setText(QString::fromUtf8("Żółw"));
    EXPECT_DOUBLE_EQ(masked.number().value(), 0);
    NumericBox plain(&parent);
    // The numeric box drops the letter as the text is set, leaving "12", while the masked box
    // above is only asked to read its text as 0.
    plain.setText(QString::fromUtf8("1Ł2"));
    EXPECT_EQ(plain.text(), QStringLiteral("12"));
}

TEST_F(TextEntryTest, ABoxThatOpensWithTextHasItSelectedWhenItTakesTheFocus)
{
    auto* city = static_cast<QLineEdit*>(box("custcity"));
    // Clears the selection, so that the one checked below must come from the focus event.
    city->deselect();
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(city, &in);
    EXPECT_EQ(city->selectedText(), QStringLiteral("Vancouver"));
    // The whole text is selected, so one key replaces it all instead of adding to it.
    press(city, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(value("custcity"), "1");
}

TEST_F(TextEntryTest, ANumbersOnlyBoxTakesWhatANumericBoxTakesAndRefusesTheRest)
{
    TextBox cell(box("custcity")->parentWidget());
    // The box has no label of its own, so the hint takes its name from this property, with the
    // blanks trimmed.
    cell.setProperty("qorBoxCaption", QStringLiteral(" Qty "));
    cell.setNumbersOnly(true);
    cell.setText(QStringLiteral("2.00"));
    // Unlike a numeric box, which drops a bad character and keeps the rest, this box refuses the
    // entry whole: "1x" leaves "2.00", not "1". The refused entries come first because each case
    // starts from the text left by the one before.
    const struct {
        const char* typed;
        const char* kept;
        const char* hint;
    } cases[] = {
        {"abc", "2.00", "The box \"Qty\" takes only a number: \"a\" was not entered."},
        {"1x", "2.00", "The box \"Qty\" takes only a number: \"x\" was not entered."},
        {"1.5.", "2.00", "The box \"Qty\" takes only a number: \".\" was not entered."},
        {"-3.25", "-3.25", ""},
        {"12", "12", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hintOf([&] { typeInto(&cell, QString::fromUtf8(c.typed)); }), QString::fromUtf8(c.hint)) << c.typed;
        EXPECT_EQ(cell.text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

}  // namespace
}  // namespace qor::forms::testing
