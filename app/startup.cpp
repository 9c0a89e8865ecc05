/*
 * Builds the main window around the start-up work and then stays in its loop. MAIN begins the
 * window, has STARTUP open the tables, and fills the menu through item(), which ties each caption
 * to a named operation. From then on control passes through those menu actions, all working on the
 * one Program. SOFTEXIT ends the loop by releasing the window that MAIN activated.
 */
#include "app/startup.h"

#include <array>

#include "app/menu_operations.h"
#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/program.h"
#include "output/print_scopes.h"
#include "store/table_layouts.h"

namespace qor::app {

using forms::MenuItem;
using forms::Program;

namespace {

MenuItem item(Program& p, std::string caption, MenuOperation operation)
{
    // Resolved once, while the menu is built, not at each click. The action keeps its own copy of
    // run but only a reference to p, so the Program must outlive the menu.
    const Operation run = operation.run();
    return MenuItem{std::move(caption), forms::Action([&p, run] { run(p); }, std::string(operation.name()))};
}

constexpr std::array kMainControls = {
    forms::control::picture("Image_1", {65, 40, 650, 410}, "companylogo.gif"),
};
// Must stay constexpr, since MAIN passes it as a template argument.
constexpr forms::WindowDescription kMainWindow{.name = "Win_1",
                                               .caption = "Service Administrating System",
                                               .col = 20,
                                               .row = 20,
                                               .width = 800,
                                               .height = 600,
                                               .controls = kMainControls,
                                               .kind = forms::WindowKind::Main,
                                               .icon = "crsmall.ico"};

}  // namespace

void STARTUP(Program& p)
{
    forms::OperationScope scope(p, "STARTUP");
    vars::declareAppointmentCustomer(p.vars);
    store::WorkAreas& a = p.areas;
    // The appointment book first, with the customer-name index built and
    // attached; then every other table of the registry in its own area.
    const store::TableRef& book = store::tables::kAppointments;
    a.DBSELECTAREA(book.workArea);
    a.DBUSEAREA(book.fileName);
    a.DBCREATEINDEX("customers", store::kCustomerIndexKeyText, store::kCustomerIndexKeyField);
    // Opening again closes the first opening and the index built with it.
    a.DBUSEAREA(book.table);
    // Attached only after the second opening, which would otherwise have dropped it again.
    a.DBSETINDEX("customers");
    a.DBGOTOP();
    for (const store::TableLayout& layout : store::tableLayouts()) {
        // Opening the book once more here would close the opening that has the index attached.
        if (layout.workArea == book.workArea)
            continue;
        // Select first, then open: a table opens in the selected area. The last layout visited
        // also decides which area stays selected.
        a.DBSELECTAREA(layout.workArea);
        a.DBUSEAREA(layout.fileName);
    }
}

void SOFTEXIT(Program& p)
{
    p.gui.release(kMainWindow);
}

void MAIN(Program& p)
{
    vars::setSaleCustomer(p.vars, Value(std::string()));
    forms::DescribedWindow<kMainWindow> w(p.gui);
    // Runs before the menu exists, so no operation can be chosen until the tables are open.
    STARTUP(p);
    output::setFixedDecimals(p.output, 2);
    p.output.SETCENTURY(Value(true));

    // Operator scripts pick items by these captions, so changing one breaks scripts that use it:
    // menu "Files" "Customers" reaches the item that runs CUSTOMERS.
    w.menu("Service Calls", {item(p, "Create Appointment", "MAKEAPPT"), item(p, "Browse Appointment", "CURRAPPT"),
                             item(p, "Cancel Appointment", "APPTCHNGE"), item(p, "Attending Appointment", "ATTENDCUST"),
                             item(p, "Browse Service Records", "SERVICEREC")});
    w.menu("Invoice & Payments", {item(p, "Create Invoice", "CHARGECUST"), item(p, "Pay Invoice", "INVOICEDEPT"),
                                  item(p, "Cash Count", "CASHCOUNT")});
    w.menu("Files",
           {item(p, "Products", "PRODDEPT"), item(p, "Services", "SERVICES"), item(p, "Customers", "CUSTOMERS")});
    w.menu("Reports",
           {item(p, "Daily Report", "DAILYINCOMEREPORT"), item(p, "Monthly Report", "MONTHINCOMEREPORT"),
            item(p, "Yearly Report", "YEARINCOMEREPORT"), item(p, "List Today Appointments", "MYAPPOINTMENTS"),
            item(p, "list all service records", "LISTSERVICEREC")});
    w.menu("System", {item(p, "Company Setup", "COMPANYSETUP"), item(p, "About QOR2015", "ABOUTSOFTWARE")});
    w.menu("Exit", {item(p, "shut down software", "SOFTEXIT")});
    w.end();
    p.gui.activate(kMainWindow);
}

}  // namespace qor::app
