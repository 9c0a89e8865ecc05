#include "sales/windows/print_choice.h"

#include <string_view>

#include "forms/program.h"
#include "forms/window_definition.h"
#include "sales/receipt.h"

namespace qor::sales {

namespace {

constexpr std::string_view kChoiceWindow = "printsize";
constexpr std::string_view kPrintingWindow = "receiptprint";

// The payment reference of an invoice no payment method led to.
constexpr std::string_view kNoReference = "  ";

void printAndClose(forms::Program& p, std::string_view device, const std::string& paymentReference)
{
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
    auto w = p.gui.defineWindow({.name = std::string(kChoiceWindow),
                                 .caption = "Regular Printer or Receipt Printer",
                                 .width = 346,
                                 .height = 187});
    w.button("Button_1", {60, 30, 180, 30}, "Regular Printer",
             {[&p, paymentReference] { REGPRINT(p, paymentReference); }, "REGPRINT"});
    w.button("Button_2", {60, 90, 180, 30}, "Receipt Printer",
             {[&p, paymentReference] { RCPTPRINT(p, paymentReference); }, "RCPTPRINT"});
    w.end();
    p.gui.center(kChoiceWindow);
    p.gui.activate(kChoiceWindow);

    if (p.gui.raiseIfOpen(kPrintingWindow))
        return;
    auto printing = p.gui.defineWindow({.name = std::string(kPrintingWindow), .width = 274, .height = 107});
    printing.label("Label_1", {40, 20, 190, 20}, "PRINTING ....",
                   {.size = 14, .bold = true, .align = forms::Align::Center});
    printing.end();
    p.gui.center(kPrintingWindow);
    p.gui.activate(kPrintingWindow);
}

void REGPRINT(forms::Program& p, const std::string& paymentReference)
{
    printAndClose(p, "lpt1", std::string(paymentReference));
}

void RCPTPRINT(forms::Program& p, const std::string& paymentReference)
{
    printAndClose(p, "lpt2", std::string(paymentReference));
}

}  // namespace qor::sales
