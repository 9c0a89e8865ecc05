/*
 * Takes down a service call at the customer's site and looks up customers, for this window and for
 * the charge window. ATTENDCUST opens the window and sets a department text; INVCUST2 runs the
 * customer list and passes that text to CHOSECUST, which decides by it which window receives the
 * customer. The choice itself travels as the current record of the customers table. RECCUST stores
 * the boxes as a new service record.
 */
#include "service/onsite_call.h"

#include "core/shop_variables.h"
#include "forms/pick_lists.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/window_definition.h"
#include "service/appointment_book.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

constexpr std::string_view kWindow = "attendingcustomer";
constexpr std::string_view kChargeWindow = "chargecustomer";

// A text test as the program makes it: true when `text` begins with `start`.
bool beginsWith(const Value& text, std::string_view start)
{
    // substr clips at the end of a shorter text, so "charge" tested for "chargecust" gives false
    // without an error, while "chargecustomer" gives true. A value that is not text gives false,
    // and an empty start matches any text.
    return text.isText() && std::string_view(text.text()).substr(0, start.size()) == start;
}

}  // namespace

void ATTENDCUST(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    const forms::Style right{.align = forms::Align::Right};
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .col = 461, .row = 156, .width = 849, .height = 527});
    w.label("Label_1", {30, 20, 280, 40}, "On Site At Service Call", {.size = 20});
    w.label("Label_2", {40, 80, 120, 24}, "Customer Name:", right);
    w.label("Label_3", {40, 110, 120, 24}, "Phone 1:", right);
    w.label("Label_4", {40, 140, 120, 24}, "Phone 2:", right);
    w.label("Label_5", {40, 180, 120, 24}, "Email Address:", right);
    w.textBox("custname", {190, 70, 190, 20});
    w.textBox("custph1", {190, 100, 150, 20});
    w.textBox("custph2", {190, 130, 150, 20});
    w.textBox("custemail", {190, 170, 210, 20});
    w.richEdit("Product_used", {90, 250, 270, 200});
    w.label("Label_6", {90, 220, 120, 24}, "Products Used");
    w.label("Label_7", {480, 220, 120, 24}, "Service Memo");
    w.richEdit("Servmemo", {460, 250, 260, 200});
    w.button("Button_5", {460, 160, 150, 28}, "Make Next Appointment", {[&p] { MAKEAPPT(p); }, "MAKEAPPT"});
    w.button("Button_3", {460, 110, 150, 28}, "Enter This Appointment", {[&p] { RECCUST(p); }, "RECCUST"});
    w.button("Button_4", {640, 80, 100, 28}, "Close Window", [&p] { p.gui.release(p.thisWindow); });
    w.button("custname2", {460, 70, 150, 28}, "Search Customer", {[&p] { INVCUST2(p); }, "INVCUST2"}, {.bold = true});
    w.end();
    p.gui.center(kWindow);
    // Set before activate because the search button reads it while the window is up. "attdcust"
    // does not begin with "chargecust", so CHOSECUST goes on to fill this window.
    vars::setDepartment(p.vars, "attdcust");
    p.areas.DBSELECTAREA(store::tables::kCustomers.workArea);
    p.gui.activate(kWindow);
    // Reached once the window is released; the caller gets the appointments area selected,
    // whichever area the buttons had used.
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
}

void INVCUST2(forms::Program& p)
{
    // A list open for another window is that window's choice.
    if (!forms::LISTSELCUST(p))
        return;
    CHOSECUST(p, vars::department(p.vars));
}

void CHOSECUST(forms::Program& p, const Value& department)
{
    forms::OperationScope scope(p, "CHOSECUST");
    p.areas.DBSELECTAREA(store::tables::kCustomers.workArea);
    const Value name = p.areas.fieldByAlias(store::tables::kCustomers.alias, "NAME");
    // Set before either window is looked for, so the sale customer changes even when the window to
    // be filled has been closed.
    vars::setSaleCustomer(p.vars, name);
    if (beginsWith(department, "chargecust")) {
        if (p.gui.isOpen(kChargeWindow))
            p.gui.setValueByName(kChargeWindow, "custname", name);
        return;
    }
    if (!p.gui.isOpen(kWindow))
        return;
    constexpr forms::BoxField kBoxes[] = {{"custname", "NAME"}, {"custph1", "PHONE1"}, {"custemail", "EMAIL"}};
    forms::showRecord(p, kWindow, store::tables::kCustomers.alias, kBoxes);
}

void RECCUST(forms::Program& p)
{
    constexpr forms::BoxField kBoxes[] = {{"custname", "NAME"},         {"custph1", "PHONE1"},
                                          {"custph2", "PHONE2"},        {"custemail", "EMAIL"},
                                          {"Product_used", "PRODUSED"}, {"Servmemo", "SERVNOTE"}};
    p.areas.DBSELECTAREA(store::tables::kServiceRecords.workArea);
    // The append has to precede storeBoxes, so that the boxes go into a new record and not over an
    // earlier call.
    p.areas.DBAPPEND();
    forms::storeBoxes(p, kWindow, store::tables::kServiceRecords.alias, kBoxes);
}

}  // namespace qor::service
