// The date field typed key by key as an operator types it: month, day and
// year in turn, each part checked when whole and the whole date when the
// year is; what cannot be a date is refused with the hint and the field
// keeps what it held, so no other date is ever read from it.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "forms/date_box.h"
#include "forms/text_entry.h"
#include "forms_fixture.h"

namespace qor::forms::testing {
namespace {

struct Typed {
    const char* keys;   // typed over the whole field (selected, as Tab or a first click leaves it)
    const char* shown;  // what the field shows afterwards
    bool whole;         // it reads as a date
    bool refused;       // the hint named a refusal
};

TEST(DateBox, TypedDatesAreTakenPartByPartAndImpossibleOnesRefused)
{
    const Typed cases[] = {
        {"02292028", "02/29/2028", true, false},    // 29 February of a leap year kept
        {"02/29/2028", "02/29/2028", true, false},  // the slashes typed too
        {"2/", "2_/__/____", false, false},         // "/" moves on; the month stays half typed
        {"02292027", "02/29/202_", false, true},    // no 29 February in 2027: the year's last digit refused
        {"0431", "04/3_/____", false, true},        // April has no 31st: the day's digit refused
        {"31/04/2026", "3_/04/2026", false, true},  // day first: 31 is no month
        {"13", "1_/__/____", false, true},          // nor is 13
        {"00", "0_/__/____", false, true},          // nor 00
        {"12/31/1999", "12/31/1999", true, false}, {"1a", "1_/__/____", false, true},  // a letter is no digit of a date
    };
    for (const Typed& c : cases) {
        QWidget window;
        DateBox box(&window);
        box.setDate(QDate(2017, 9, 25));
        window.show();
        box.setFocus(Qt::TabFocusReason);
        box.selectAll();
        QTest::keyClicks(&box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown)) << c.keys;
        EXPECT_EQ(box.date().isValid(), c.whole) << c.keys;
        EXPECT_EQ(!shownRefusal().isEmpty(), c.refused) << c.keys;
        box.hide();  // the hint goes with its box
    }
}

TEST(DateBox, TheCaretFillsAGapAndBackspaceEmptiesADigit)
{
    QWidget window;
    DateBox box(&window);
    window.show();
    box.setFocus(Qt::TabFocusReason);
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("02292027"));
    ASSERT_FALSE(box.date().isValid());
    // The caret at the end of a date not yet whole: the digit goes into its gap.
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClicks(&box, QStringLiteral("8"));
    EXPECT_EQ(box.date(), QDate(2028, 2, 29));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("02/29/202_"));
    EXPECT_FALSE(box.date().isValid());
    // A whole date takes no further digit.
    QTest::keyClicks(&box, QStringLiteral("4"));
    QTest::keyClicks(&box, QStringLiteral("5"));
    EXPECT_EQ(box.date(), QDate(2024, 2, 29));
}

}  // namespace
}  // namespace qor::forms::testing
