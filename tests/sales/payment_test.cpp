// What a payment leaves in the program's variables, which no window shows:
// DEPT once the invoicing window opens, PAYTYPE, CASHPAYMENT, CSHCHANGE and
// PAYREF after a cash payment, PAYREF after a card dialog closed untouched.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "forms/controls.h"
#include "forms/program.h"
#include "output/number_text.h"
#include "sales/windows/invoicing.h"
#include "store/table_layouts.h"
#include "tests/support/temp_folder.h"

namespace qor::sales {
namespace {

// Drives whole payments through the real windows of a program built over a fresh folder, with a
// cart of one service line and one product line. A test hands its operator steps to play, which
// queues the first on a zero timer and returns; INVOICEDEPT then runs the event loops in which the
// steps fire one after another. Each step acts on the window the step before it brought up, so
// their order is fixed. The last steps release the windows, INVOICEDEPT returns, and the variables
// are read.
class PaymentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::createEmptyTable(folder.path(), *store::findLayout("cartitems"));
        program = std::make_unique<forms::Program>(folder.path(), Clock(), output::Environment::fixed({}));
        program->areas.DBSELECTAREA(6);
        ASSERT_TRUE(program->areas.DBUSEAREA("cartitems.dbf"));
        addLine("Network check", 80, 1, "service");
        addLine("Ethernet cable", 10, 3, "product");
    }

    void addLine(const char* item, double price, double qty, const char* category)
    {
        program->areas.DBAPPEND();
        program->areas.assignOfCurrent("ITEM", Value(item));
        program->areas.assignOfCurrent("PRICE", Value(Number::decimal(price, 2)));
        // Price and quantity carry two decimals each, so times a two-decimal rate the amount has
        // six. The change inherits them, which is why the tests expect 2.400000 and not 2.40.
        program->areas.assignOfCurrent("QTY", Value(Number::decimal(qty, 2)));
        program->areas.assignOfCurrent("CATSTORE", Value(category));
    }

    // The operator's steps, each played once the program waits in a loop;
    // the next one is queued after what a step posted (the action its click
    // starts), and waits while a loop told to end has not yet returned.
    void play(std::deque<std::function<void()>> steps)
    {
        steps_ = std::move(steps);
        next();
    }
    void next()
    {
        if (steps_.empty())
            return;
        QTimer::singleShot(0, [this] { playNext(); });
    }
    void playNext()
    {
        // A retry leaves steps_ as it is, so the same step is still at the front when the loop has
        // returned.
        if (program->gui.settling()) {
            QTimer::singleShot(1, [this] { playNext(); });
            return;
        }
        // The step is taken off the queue before it runs, so the callable does not live in the
        // deque while it executes.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
        next();
    }

    void click(const char* window, const char* control)
    {
        static_cast<QAbstractButton*>(program->gui.control(window, control).widget)->click();
    }
    void type(const char* window, const char* control, const char* text)
    {
        static_cast<QLineEdit*>(program->gui.control(window, control).widget)->setText(text);
    }
    void ok() { program->gui.openBoxes().back()->button(QMessageBox::Ok)->click(); }
    void release(const char* window) { program->gui.release(window); }
    std::string text(const char* variable) { return program->vars.find(variable)->text(); }

    // Members are destroyed in reverse order, so the program goes first, while the folder object
    // its tables lie in still exists.
    testing::TempFolder folder;
    std::unique_ptr<forms::Program> program;
    std::deque<std::function<void()>> steps_;
};

TEST_F(PaymentTest, CashLeavesTheTypeTheAmountsAndTheReference)
{
    // DEPT is copied while the invoicing window is up, so the check does not depend on what the
    // variable holds after the windows close.
    std::string deptWhileOpen;
    play({
        [&] {
            deptWhileOpen = text("DEPT");
            click("invoicing", "pay");
        },
        [&] { click("payment", "Button_6"); },
        [&] { ok(); },
        [&] {
            type("cashpay", "cashpayment", "120");
            click("cashpay", "Button_1");
        },
        [&] { click("cashchange", "Button_1"); },
        [&] { release("printsize"); },
        [&] { release("receiptprint"); },
        [&] { release("payment"); },
        [&] { release("invoicing"); },
    });
    INVOICEDEPT(*program);

    EXPECT_EQ(deptWhileOpen, "chargecust");
    EXPECT_EQ(text("PAYTYPE"), "CASH");
    const Number received = program->vars.find("CASHPAYMENT")->number();
    EXPECT_EQ(output::numberText(received), "       120");
    const Number change = program->vars.find("CSHCHANGE")->number();
    // The amount due is 120 - 2.4 = 117.6, which has no exact binary form, hence the tolerance.
    // The text check after it fixes the decimals.
    EXPECT_NEAR(change.value(), 2.4, 1e-9);
    EXPECT_EQ(output::numberText(change), "         2.400000");
    EXPECT_EQ(text("PAYREF"), "Payment in CASH. Received: $120    Change: $         2.400000");
}

TEST_F(PaymentTest, CardDialogClosedUntouchedGivesItsFirstText)
{
    // The third step answers the message box, and the fourth closes the card dialog's window
    // directly, with no text typed and no button clicked. The reference must then end in "card",
    // the text the box opened with.
    play({
        [&] { click("invoicing", "pay"); },
        [&] { click("payment", "Button_5"); },
        [&] { ok(); },
        [&] { program->gui.control("cardpay", "cardnum").widget->window()->close(); },
        [&] { release("printsize"); },
        [&] { release("receiptprint"); },
        [&] { release("payment"); },
        [&] { release("invoicing"); },
    });
    INVOICEDEPT(*program);

    EXPECT_EQ(text("PAYTYPE"), "CARD");
    EXPECT_EQ(text("PAYREF"), "Paid by Debit or Credit Card.  Last 4 number --card");
}

}  // namespace
}  // namespace qor::sales
