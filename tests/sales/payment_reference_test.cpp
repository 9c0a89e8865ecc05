// The cash text as a number and the three payment references, with the
// change's number text carrying its own width and decimals.
#include <gtest/gtest.h>

#include <string>

#include "output/number_text.h"
#include "sales/payment_reference.h"

namespace qor::sales {
namespace {

struct CashCase {
    const char* typed;
    double value;
    const char* text;  // STR of the number read
};

TEST(CashReceivedTest, ReadsTheNumberTheTextStartsWith)
{
    const CashCase cases[] = {
        {"120", 120, "       120"},
        {"  120.5", 120.5, "       120.5"},
        {"120.50 dollars", 120.5, "       120.50"},
        {"-20", -20, "       -20"},
        {"+7.", 7, "         7"},
        {".25", 0.25, "         0.25"},
        {"12abc3", 12, "        12"},
        {"", 0, "         0"},
        {"abc", 0, "         0"},
        {"$120", 0, "         0"},
        {"-", 0, "         0"},
        {" .", 0, "         0"},
    };
    for (const CashCase& c : cases) {
        const Number n = cashReceived(c.typed);
        EXPECT_DOUBLE_EQ(n.value(), c.value) << c.typed;
        EXPECT_EQ(output::numberText(n), c.text) << c.typed;
    }
}

TEST(PaymentReferenceTest, CashNamesTheTypedTextAndTheChangeAsItsNumberText)
{
    // 120 typed against a grand total shown with six decimals (a price of
    // two decimals times a quantity of two, times a two-decimal rate).
    const Number due = Number::decimal(117.6, 6);
    const Number change = cashReceived("120") - due;
    EXPECT_EQ(cashReference("120", change), "Payment in CASH. Received: $120    Change: $         2.400000");
    // Nothing typed: the change is the amount due with a minus sign.
    EXPECT_EQ(cashReference("", cashReceived("") - Number::whole(100)),
              "Payment in CASH. Received: $    Change: $      -100");
}

TEST(PaymentReferenceTest, ChequeAndCardTakeTheTextAsTyped)
{
    EXPECT_EQ(chequeReference("004512"), "Payment by cheque.   Cheque #004512");
    EXPECT_EQ(chequeReference(""), "Payment by cheque.   Cheque #");
    EXPECT_EQ(cardReference("card"), "Paid by Debit or Credit Card.  Last 4 number --card");
}

}  // namespace
}  // namespace qor::sales
