/*
 * Offers two printers for an invoice, prints on the chosen one, and then shows a window with a
 * printing message. printChoice drives both windows in turn, since activate holds it until the
 * choice window is released. The button handlers run during that wait and print through
 * printAndClose, whose release lets printChoice go on to the message. The payment reference
 * travels along as a string, from the caller through the button bindings to printInvoice.
 */
#include "sales/windows/print_choice.h"

#include <array>
#include <string_view>

#include "forms/described_window.h"
#include "forms/program.h"
#include "sales/receipt.h"

namespace qor::sales {

namespace {

namespace control = forms::control;

// Both buttons are bound: they keep the payment reference.
constexpr std::array kChoiceControls = {
    control::button("Button_1", {60, 30, 180, 30}, "Regular Printer"),
    control::button("Button_2", {60, 90, 180, 30}, "Receipt Printer"),
};
constexpr forms::WindowDescription kChoiceWindow{.name = "printsize",
                                                 .caption = "Regular Printer or Receipt Printer",
                                                 .width = 346,
                                                 .height = 187,
                                                 .controls = kChoiceControls};
constexpr forms::ControlOf<kChoiceWindow> kRegularPrinter{"Button_1"};
constexpr forms::ControlOf<kChoiceWindow> kReceiptPrinter{"Button_2"};

constexpr std::array kPrintingControls = {
    control::label("Label_1", {40, 20, 190, 20}, "PRINTING ....",
                   {.size = 14, .bold = true, .align = forms::Align::Center}),
};
constexpr forms::WindowDescription kPrintingWindow{
    .name = "receiptprint", .width = 274, .height = 107, .controls = kPrintingControls};

// The payment reference of an invoice no payment method led to.
constexpr std::string_view kNoReference = "  ";

void printAndClose(forms::Program& p, std::string_view device, const std::string& paymentReference)
{
    // Printing comes before the release because the release ends the wait in printChoice; the
    // message window then appears after the invoice has been printed.
    printInvoice(p, device, paymentReference);
    p.gui.release(kChoiceWindow);
}

}  // namespace

void PRINTSAVEINV(forms::Program& p)
{
    printChoice(p, std::string(kNoReference));
}

void printChoice(forms::Program& p, std::string paymentReference)
{
    if (p.gui.raiseIfOpen(kChoiceWindow) || p.gui.raiseIfOpen(kPrintingWindow))
        return;
    // The buttons keep their own copy of the reference: their window may go
    // while this operation waits.
    forms::DescribedWindow<kChoiceWindow> w(p.gui);
    w.bind(kRegularPrinter, {[&p, paymentReference] { REGPRINT(p, paymentReference); }, "REGPRINT"});
    w.bind(kReceiptPrinter, {[&p, paymentReference] { RCPTPRINT(p, paymentReference); }, "RCPTPRINT"});
    w.end();
    p.gui.center(kChoiceWindow);
    p.gui.activate(kChoiceWindow);

    // Handlers ran during the wait, so the test at the top is out of date. A printing window
    // opened meanwhile is raised instead of being defined twice.
    if (p.gui.raiseIfOpen(kPrintingWindow))
        return;
    forms::DescribedWindow<kPrintingWindow>(p.gui).end();
    p.gui.center(kPrintingWindow);
    p.gui.activate(kPrintingWindow);
}

void REGPRINT(forms::Program& p, const std::string& paymentReference)
{
    // The argument may be the string held in the button's own binding. This copy lives until
    // printAndClose returns, past the release of that window.
    printAndClose(p, "lpt1", std::string(paymentReference));
}

void RCPTPRINT(forms::Program& p, const std::string& paymentReference)
{
    printAndClose(p, "lpt2", std::string(paymentReference));
}

}  // namespace qor::sales
