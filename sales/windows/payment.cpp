#include "sales/windows/payment.h"

#include <array>
#include <string>
#include <string_view>

#include "core/shop_variables.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "output/print_scopes.h"
#include "sales/payment_reference.h"
#include "sales/windows/print_choice.h"

namespace qor::sales {

namespace {

constexpr std::string_view kPaymentWindow = "payment";

// The windows a running payment may have open, latest in its course first.
constexpr std::array<std::string_view, 6> kCourseWindows = {"receiptprint", "printsize", "cashchange",
                                                            "cashpay",      "chqpay",    "cardpay"};

// True (and that window brought to the front) while a payment is running.
bool paymentRunning(forms::Program& p)
{
    for (std::string_view name : kCourseWindows)
        if (p.gui.raiseIfOpen(name))
            return true;
    return false;
}

// Centres and activates a defined one-box dialog; returns the text its box
// showed when it was released (by its button or by its close box), as the
// activation hands it back.
std::string runDialog(forms::Program& p, std::string_view window, std::string_view box)
{
    p.gui.center(window);
    return p.gui.activate(window).text(box);
}

void setReference(forms::Program& p, std::string reference)
{
    vars::setPaymentReference(p.vars, std::move(reference));
}

// The print choice, handed the reference the method just built.
void printChoiceAfterPayment(forms::Program& p)
{
    forms::OperationScope scope(p, "PRINTSAVEINV");
    printChoice(p, vars::paymentReference(p.vars));
}

}  // namespace

void PROCESSPAYMENT(forms::Program& p, const Number& amountDue)
{
    if (p.gui.raiseIfOpen(kPaymentWindow))
        return;
    // The payment window has always put print lines back to two fixed
    // decimals for the invoice it leads to.
    output::setFixedDecimals(p.output, 2);

    // The actions keep their own copy of the amount due: the window goes on
    // standing for the same amount whatever is typed into grdtotal.
    auto w =
        p.gui.defineWindow({.name = std::string(kPaymentWindow), .caption = "Payment", .width = 399, .height = 218});
    // Wider than drawn at first, up to the amount box, so the whole text
    // (the "$" too) lies inside the label at this font.
    w.label("Label_1", {20, 20, 140, 24}, "Total Due > $", {.size = 16});
    w.maskedNumericBox("grdtotal", {160, 20, 120, 24}, "9999999.99", {}, {.size = 16, .align = forms::Align::Right});
    w.button("chq", {150, 110, 60, 30}, "Cheq", {[&p] { PAYCHQ(p); }, "PAYCHQ"});
    w.button("Button_6", {240, 110, 100, 28}, "CASH", {[&p, amountDue] { PAYCASH(p, amountDue); }, "PAYCASH"});
    w.image("Image_1", {20, 60, 70, 30}, "VISA.jpg");
    w.button("Button_5", {50, 110, 60, 30}, "CARD", {[&p] { PAYCARD(p); }, "PAYCARD"});
    w.image("Image_2", {110, 60, 70, 30}, "MASTERCARD2.jpg");
    w.image("Image_3", {200, 60, 50, 30}, "interac.jpg");
    w.image("Image_4", {280, 60, 50, 30}, "cheque.jpg");
    w.end();
    p.gui.center(kPaymentWindow);
    p.gui.setValue(kPaymentWindow, "grdtotal", amountDue);
    p.gui.activate(kPaymentWindow);
}

void PAYCARD(forms::Program& p)
{
    if (paymentRunning(p))
        return;
    vars::setPaymentType(p.vars, "CARD");
    p.gui.MSGINFO(Value("Credit/Debit Card payment Mode Selected!"));
    if (PAYCARD2(p))
        printChoiceAfterPayment(p);
}

void PAYCHQ(forms::Program& p)
{
    if (paymentRunning(p))
        return;
    vars::setPaymentType(p.vars, "CHEQUE");
    p.gui.MSGINFO(Value("Cheque payment Mode Selected!"));
    if (PAYCHQ2(p))
        printChoiceAfterPayment(p);
}

void PAYCASH(forms::Program& p, const Number& amountDue)
{
    if (paymentRunning(p))
        return;
    vars::setPaymentType(p.vars, "CASH");
    p.gui.MSGINFO(Value("Cash Payment Mode Selected!"));
    if (PAYCASH2(p, amountDue))
        printChoiceAfterPayment(p);
}

bool PAYCARD2(forms::Program& p)
{
    forms::OperationScope scope(p, "PAYCARD2");
    static constexpr std::string_view kDialog = "cardpay";
    if (p.gui.raiseIfOpen(kDialog))
        return false;
    auto w = p.gui.defineWindow(
        {.name = std::string(kDialog), .caption = "Credit / Debit Card Payment", .width = 330, .height = 180});
    w.label("Label_1", {10, 10, 292, 40}, "ENTER THE LAST 4 DIGITS OF THE CREDIT / DEBIT CARD",
            {.size = 12, .bold = true, .align = forms::Align::Center});
    w.textBox("cardnum", {90, 60, 120, 24}, "card", {.size = 12});
    w.button("Button_1", {80, 100, 150, 28}, "Process payment", [&p] { p.gui.release(kDialog); });
    w.end();
    setReference(p, cardReference(runDialog(p, kDialog, "cardnum")));
    return true;
}

bool PAYCHQ2(forms::Program& p)
{
    forms::OperationScope scope(p, "PAYCHQ2");
    static constexpr std::string_view kDialog = "chqpay";
    if (p.gui.raiseIfOpen(kDialog))
        return false;
    auto w = p.gui.defineWindow({.name = std::string(kDialog), .caption = "Cheque Pay", .width = 294, .height = 211});
    w.label("Label_1", {20, 20, 220, 30}, "Cheque Payment", {.size = 16, .bold = true, .align = forms::Align::Center});
    w.label("Label_2", {40, 60, 190, 20}, "Enter the Cheque Number",
            {.size = 11, .bold = true, .red = true, .align = forms::Align::Center});
    w.textBox("chqnum", {70, 90, 120, 24}, {}, {.size = 12, .bold = true});
    w.button("Button_1", {70, 130, 120, 28}, "Process Payment", [&p] { p.gui.release(kDialog); });
    w.end();
    setReference(p, chequeReference(runDialog(p, kDialog, "chqnum")));
    return true;
}

bool PAYCASH2(forms::Program& p, const Number& amountDue)
{
    forms::OperationScope scope(p, "PAYCASH2");
    static constexpr std::string_view kDialog = "cashpay";
    static constexpr std::string_view kChange = "cashchange";
    if (p.gui.raiseIfOpen(kDialog) || p.gui.raiseIfOpen(kChange))
        return false;
    auto w = p.gui.defineWindow({.name = std::string(kDialog), .caption = "Cash Payment", .width = 300, .height = 203});
    // Wider than drawn at first, about the same centre, so the caption
    // stays on one line at this font.
    w.label("Label_1", {0, 20, 280, 30}, "Received Cash Payment",
            {.size = 14, .bold = true, .red = true, .align = forms::Align::Center});
    w.textBox("cashpayment", {50, 60, 170, 30}, {}, {.size = 14, .bold = true});
    w.button("Button_1", {60, 110, 150, 28}, "Payment Process", [&p] { p.gui.release(kDialog); });
    w.end();
    const std::string typed = runDialog(p, kDialog, "cashpayment");
    const Number received = cashReceived(typed);
    const Number change = received - amountDue;
    vars::setCashPayment(p.vars, received, change);

    auto c = p.gui.defineWindow({.name = std::string(kChange), .width = 360, .height = 303});
    // Wider than drawn at first, about the same centre, so the caption
    // stays on one line at this font.
    c.label("Label_1", {20, 110, 310, 30}, "Change for Cash Tendered", {.size = 16, .align = forms::Align::Center});
    c.numericBox("cshchange", {110, 160, 120, 24}, {}, {.size = 16, .bold = true, .red = true});
    c.button("Button_1", {80, 210, 180, 30}, "Close", [&p] { p.gui.release(kChange); });
    c.label("Label_2", {50, 20, 240, 20}, "Cash Received", {.size = 16, .align = forms::Align::Center});
    c.textBox("cashrcve", {90, 60, 160, 30}, {}, {.size = 16, .bold = true, .red = true});
    c.end();
    p.gui.center(kChange);
    p.gui.setValue(kChange, "cashrcve", Value(typed));
    p.gui.setValue(kChange, "cshchange", Value(change));
    p.gui.activate(kChange);
    setReference(p, cashReference(typed, change));
    return true;
}

}  // namespace qor::sales
