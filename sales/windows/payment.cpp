#include "sales/windows/payment.h"

#include <array>
#include <string>
#include <string_view>

#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/program.h"
#include "output/print_scopes.h"
#include "sales/payment_reference.h"
#include "sales/windows/print_choice.h"

namespace qor::sales {

namespace {

namespace control = forms::control;
using forms::Align;

constexpr std::array kPaymentControls = {
    // Wider than drawn at first, up to the amount box, so the whole text
    // (the "$" too) lies inside the label at this font.
    control::label("Label_1", {20, 20, 140, 24}, "Total Due > $", {.size = 16}),
    control::maskedNumericBox("grdtotal", {160, 20, 120, 24}, "9999999.99", {.size = 16, .align = Align::Right}),
    control::button("chq", {150, 110, 60, 30}, "Cheq", {PAYCHQ, "PAYCHQ"}),
    control::button("Button_6", {240, 110, 100, 28}, "CASH"),  // bound: it pays the amount due
    control::picture("Image_1", {20, 60, 70, 30}, "VISA.jpg"),
    control::button("Button_5", {50, 110, 60, 30}, "CARD", {PAYCARD, "PAYCARD"}),
    control::picture("Image_2", {110, 60, 70, 30}, "MASTERCARD2.jpg"),
    control::picture("Image_3", {200, 60, 50, 30}, "interac.jpg"),
    control::picture("Image_4", {280, 60, 50, 30}, "cheque.jpg"),
};
constexpr forms::WindowDescription kPaymentWindow{
    .name = "payment", .caption = "Payment", .width = 399, .height = 218, .controls = kPaymentControls};
constexpr forms::ControlOf<kPaymentWindow> kAmountDue{"grdtotal"};
constexpr forms::ControlOf<kPaymentWindow> kCash{"Button_6"};

constexpr std::array kCardControls = {
    control::label("Label_1", {10, 10, 292, 40}, "ENTER THE LAST 4 DIGITS OF THE CREDIT / DEBIT CARD",
                   {.size = 12, .bold = true, .align = Align::Center}),
    control::textBox("cardnum", {90, 60, 120, 24}, "card", {.size = 12}),
    control::closeButton("Button_1", {80, 100, 150, 28}, "Process payment"),
};
constexpr forms::WindowDescription kCardDialog{.name = "cardpay",
                                               .caption = "Credit / Debit Card Payment",
                                               .width = 330,
                                               .height = 180,
                                               .controls = kCardControls};
constexpr forms::ControlOf<kCardDialog> kCardNumber{"cardnum"};

constexpr std::array kChequeControls = {
    control::label("Label_1", {20, 20, 220, 30}, "Cheque Payment", {.size = 16, .bold = true, .align = Align::Center}),
    control::label("Label_2", {40, 60, 190, 20}, "Enter the Cheque Number",
                   {.size = 11, .bold = true, .red = true, .align = Align::Center}),
    control::textBox("chqnum", {70, 90, 120, 24}, {}, {.size = 12, .bold = true}),
    control::closeButton("Button_1", {70, 130, 120, 28}, "Process Payment"),
};
constexpr forms::WindowDescription kChequeDialog{
    .name = "chqpay", .caption = "Cheque Pay", .width = 294, .height = 211, .controls = kChequeControls};
constexpr forms::ControlOf<kChequeDialog> kChequeNumber{"chqnum"};

constexpr std::array kCashControls = {
    // Wider than drawn at first, about the same centre, so the caption
    // stays on one line at this font.
    control::label("Label_1", {0, 20, 280, 30}, "Received Cash Payment",
                   {.size = 14, .bold = true, .red = true, .align = Align::Center}),
    control::textBox("cashpayment", {50, 60, 170, 30}, {}, {.size = 14, .bold = true}),
    control::closeButton("Button_1", {60, 110, 150, 28}, "Payment Process"),
};
constexpr forms::WindowDescription kCashDialog{
    .name = "cashpay", .caption = "Cash Payment", .width = 300, .height = 203, .controls = kCashControls};
constexpr forms::ControlOf<kCashDialog> kCashReceived{"cashpayment"};

constexpr std::array kChangeControls = {
    // Wider than drawn at first, about the same centre, so the caption
    // stays on one line at this font.
    control::label("Label_1", {20, 110, 310, 30}, "Change for Cash Tendered", {.size = 16, .align = Align::Center}),
    control::numericBox("cshchange", {110, 160, 120, 24}, {}, {.size = 16, .bold = true, .red = true}),
    control::closeButton("Button_1", {80, 210, 180, 30}, "Close"),
    control::label("Label_2", {50, 20, 240, 20}, "Cash Received", {.size = 16, .align = Align::Center}),
    control::textBox("cashrcve", {90, 60, 160, 30}, {}, {.size = 16, .bold = true, .red = true}),
};
constexpr forms::WindowDescription kChangeWindow{
    .name = "cashchange", .width = 360, .height = 303, .controls = kChangeControls};
constexpr forms::ControlOf<kChangeWindow> kChangeReceived{"cashrcve"};
constexpr forms::ControlOf<kChangeWindow> kChange{"cshchange"};

// The windows a running payment may have open, latest in its course first.
constexpr std::array<std::string_view, 6> kCourseWindows = {"receiptprint",   "printsize",        "cashchange",
                                                            kCashDialog.name, kChequeDialog.name, kCardDialog.name};

// True (and that window brought to the front) while a payment is running.
bool paymentRunning(forms::Program& p)
{
    for (std::string_view name : kCourseWindows)
        if (p.gui.raiseIfOpen(name))
            return true;
    return false;
}

// Defines, centres and activates a one-box dialog; returns the text its box
// showed when it was released (by its button or by its close box), as the
// activation hands it back.
template <const forms::WindowDescription& W>
std::string runDialog(forms::Program& p, forms::ControlOf<W> box)
{
    forms::DescribedWindow<W>(p.gui).end();
    p.gui.center(W);
    return p.gui.activate<W>().text(box);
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
    forms::DescribedWindow<kPaymentWindow> w(p.gui);
    w.bind(kCash, {[&p, amountDue] { PAYCASH(p, amountDue); }, "PAYCASH"});
    w.end();
    p.gui.center(kPaymentWindow);
    p.gui.setValue(kAmountDue, amountDue);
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
    if (p.gui.raiseIfOpen(kCardDialog))
        return false;
    setReference(p, cardReference(runDialog(p, kCardNumber)));
    return true;
}

bool PAYCHQ2(forms::Program& p)
{
    forms::OperationScope scope(p, "PAYCHQ2");
    if (p.gui.raiseIfOpen(kChequeDialog))
        return false;
    setReference(p, chequeReference(runDialog(p, kChequeNumber)));
    return true;
}

bool PAYCASH2(forms::Program& p, const Number& amountDue)
{
    forms::OperationScope scope(p, "PAYCASH2");
    if (p.gui.raiseIfOpen(kCashDialog) || p.gui.raiseIfOpen(kChangeWindow))
        return false;
    const std::string typed = runDialog(p, kCashReceived);
    const Number received = cashReceived(typed);
    const Number change = received - amountDue;
    vars::setCashPayment(p.vars, received, change);

    forms::DescribedWindow<kChangeWindow>(p.gui).end();
    p.gui.center(kChangeWindow);
    p.gui.setValue(kChangeReceived, Value(typed));
    p.gui.setValue(kChange, Value(change));
    p.gui.activate(kChangeWindow);
    setReference(p, cashReference(typed, change));
    return true;
}

}  // namespace qor::sales
