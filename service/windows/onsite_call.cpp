/*
 * Describes the on-site window in constexpr tables and runs what its buttons do. ATTENDCUST leaves
 * a department text in the public variables; INVCUST2 reads it back after the pick list and passes
 * it to CHOSECUST, which copies the current customers record into the window that text stands for.
 * RECCUST goes the other way and gathers the boxes for recordServiceCall.
 */
#include "service/windows/onsite_call.h"

#include <array>

#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/pick_lists.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "sales/windows/charge_window.h"
#include "service/service_calls.h"
#include "service/windows/appointment_book.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

namespace control = forms::control;
using store::tables::kCustomers;
using store::tables::kServiceRecords;
constexpr forms::Style kRight{.align = forms::Align::Right};

constexpr std::array kControls = {
    control::label("Label_1", {30, 20, 280, 40}, "On Site At Service Call", {.size = 20}),
    control::label("Label_2", {40, 80, 120, 24}, "Customer Name:", kRight),
    control::label("Label_3", {40, 110, 120, 24}, "Phone 1:", kRight),
    control::label("Label_4", {40, 140, 120, 24}, "Phone 2:", kRight),
    control::label("Label_5", {40, 180, 120, 24}, "Email Address:", kRight),
    control::textBox("custname", {190, 70, 190, 20}),
    control::textBox("custph1", {190, 100, 150, 20}),
    control::textBox("custph2", {190, 130, 150, 20}),
    control::textBox("custemail", {190, 170, 210, 20}),
    control::richEdit("Product_used", {90, 250, 270, 200}),
    control::label("Label_6", {90, 220, 120, 24}, "Products Used"),
    control::label("Label_7", {480, 220, 120, 24}, "Service Memo"),
    control::richEdit("Servmemo", {460, 250, 260, 200}),
    control::button("Button_5", {460, 160, 150, 28}, "Make Next Appointment", {MAKEAPPT, "MAKEAPPT"}),
    control::button("Button_3", {460, 110, 150, 28}, "Enter This Appointment", {RECCUST, "RECCUST"}),
    control::closeButton("Button_4", {640, 80, 100, 28}, "Close Window"),
    control::button("custname2", {460, 70, 150, 28}, "Search Customer", {INVCUST2, "INVCUST2"}, {.bold = true}),
};
constexpr forms::WindowDescription kWindow{
    .name = "attendingcustomer", .col = 461, .row = 156, .width = 849, .height = 527, .controls = kControls};
// These handles find their controls by the names given in kControls, so a control renamed there
// must be renamed here as well.
constexpr forms::ControlOf<kWindow> kName{"custname"};
constexpr forms::ControlOf<kWindow> kPhone1{"custph1"};
constexpr forms::ControlOf<kWindow> kPhone2{"custph2"};
constexpr forms::ControlOf<kWindow> kEmail{"custemail"};
constexpr forms::ControlOf<kWindow> kProductsUsed{"Product_used"};
constexpr forms::ControlOf<kWindow> kServiceMemo{"Servmemo"};

// A text test as the program makes it: true when `text` begins with `start`.
bool beginsWith(const Value& text, std::string_view start)
{
    // substr stops at the end of the text, so a short text compares unequal instead of throwing:
    // "charge" fails against "chargecust", while "chargecust  " with trailing blanks passes.
    return text.isText() && std::string_view(text.text()).substr(0, start.size()) == start;
}

}  // namespace

void ATTENDCUST(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    forms::DescribedWindow<kWindow>(p.gui).end();
    p.gui.center(kWindow);
    // Set before activation, because "Search Customer" reads it while activate is still running.
    vars::setDepartment(p.vars, "attdcust");
    p.areas.DBSELECTAREA(store::tables::kCustomers.workArea);
    p.gui.activate(kWindow);
    // Reached only when activate returns, so this is the closing step, whatever table the buttons
    // left selected.
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
}

void INVCUST2(forms::Program& p)
{
    // A list open for another window is that window's choice.
    if (!forms::LISTSELCUST(p))
        return;
    // The choice is not passed as an argument: it reaches CHOSECUST as the record position of the
    // customers table. The department is read only after the list has returned.
    CHOSECUST(p, vars::department(p.vars));
}

void CHOSECUST(forms::Program& p, const Value& department)
{
    // CHOSECUST is not a button handler in kControls, so it puts its own name on the operation
    // stack.
    forms::OperationScope scope(p, "CHOSECUST");
    p.areas.DBSELECTAREA(store::tables::kCustomers.workArea);
    const Value name = p.areas.fieldByAlias(kCustomers.field("NAME"));
    // Must stay ahead of the branches below, since both can return without writing to a window.
    vars::setSaleCustomer(p.vars, name);
    if (beginsWith(department, "chargecust")) {
        if (p.gui.isOpen(sales::kChargeWindow))
            p.gui.setValue(sales::kChargeCustomerName, name);
        return;
    }
    if (!p.gui.isOpen(kWindow))
        return;
    constexpr forms::BoxField kBoxes[] = {{kName.name(), kCustomers.field("NAME").name},
                                          {kPhone1.name(), kCustomers.field("PHONE1").name},
                                          {kEmail.name(), kCustomers.field("EMAIL").name}};
    forms::showRecord(p, kWindow.name, kCustomers.alias, kBoxes);
}

void RECCUST(forms::Program& p)
{
    // The list is positional: name, first phone, second phone, e-mail, products, memo. A changed
    // order would store a text under the wrong field.
    recordServiceCall(p, {p.gui.value(kName), p.gui.value(kPhone1), p.gui.value(kPhone2), p.gui.value(kEmail),
                          p.gui.value(kProductsUsed), p.gui.value(kServiceMemo)});
}

}  // namespace qor::service
