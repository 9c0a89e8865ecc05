/*
 * Lets the operator book an appointment and look through the booked ones in a grid. MAKEAPPT and
 * CURRAPPT each define their window, position the table and then wait in activate until the window
 * is released. ENTERAPPT runs from the booking button during that wait: it fills a new record from
 * the boxes and releases the window, which lets MAKEAPPT return. They share the store's selected
 * work area and its current record, so each selects the appointments area before it moves or
 * writes.
 */
#include "service/appointment_book.h"

#include "forms/date_box.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

constexpr std::string_view kBooking = "Makeappointment";
constexpr std::string_view kGrid = "currentappts";

}  // namespace

void MAKEAPPT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kBooking))
        return;
    auto w = p.gui.defineWindow({.name = std::string(kBooking), .col = 484, .row = 177, .width = 540, .height = 290});
    w.label("Label_1", {20, 20, 220, 30}, "Make Appointment", {.size = 18});
    w.textBox("Time", {160, 100, 120, 24});
    w.label("Name", {30, 140, 120, 24}, "Customer's Name");
    w.button("enter", {360, 60, 100, 28}, "Set appt", {[&p] { ENTERAPPT(p); }, "ENTERAPPT"});
    w.textBox("custname", {70, 170, 220, 20});
    w.label("Label_2", {160, 80, 120, 24}, "Time hh:mm am/pm");
    w.label("Label_3", {40, 80, 120, 24}, "Date dd/mm/yyyy");
    w.datePicker("dateentry", {30, 100, 120, 24});
    w.end();
    p.gui.center(kBooking);
    // The table is positioned before activate, which returns only once the window is gone. DBGOTO
    // takes a record number, so 1 need not be the first customer by name.
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    p.areas.DBGOTO(1);
    p.gui.activate(kBooking);
}

void ENTERAPPT(forms::Program& p)
{
    // A date field that holds no whole date (typed only in part) books
    // nothing: the operator is shown it, and no other date is stored.
    const Value date = p.gui.valueByName(kBooking, "dateentry");
    if (date.date().isEmpty()) {
        // The cast is unchecked and relies on MAKEAPPT creating dateentry with datePicker.
        static_cast<forms::DateBox*>(p.gui.control(kBooking, "dateentry").widget)->refuseIncomplete();
        return;
    }
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.DBAPPEND();
    a.assignByAlias(store::tables::kAppointments.alias, "TIME", p.gui.valueByName(kBooking, "Time"));
    a.assignByAlias(store::tables::kAppointments.alias, "DATE", Value(p.output.DTOC(date)));
    a.assignByAlias(store::tables::kAppointments.alias, "CUSTOMER", p.gui.valueByName(kBooking, "custname"));
    // The boxes are read above, while the window still exists; an earlier release would take them
    // away before their texts reached the record.
    p.gui.release(kBooking);
    // Comes after the assignments so that the index takes in the new customer name.
    a.ORDLISTREBUILD();
}

void CURRAPPT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kGrid))
        return;
    auto w = p.gui.defineWindow({.name = std::string(kGrid),
                                 .caption = "Current Appointments Listing",
                                 .col = 426,
                                 .row = 155,
                                 .width = 550,
                                 .height = 350});
    // Headers, widths and fields pair up by position: the third entry of each makes the customer
    // column, 200 wide.
    w.browse("Browse_1", {20, 20, 490, 240},
             {.headers = {"Date", "Time", "Customer", "Completed"},
              .widths = {100, 100, 200, 100},
              .fields = {"DATE", "TIME", "CUSTOMER", "COMPLETED"},
              .workArea = "appointments",
              .value = 0,
              .lock = false,
              .allowEdit = true,
              .allowAppend = true,
              .allowDelete = true});
    w.button("Button_1", {200, 270, 100, 28}, "Close Window", [&p] { p.gui.release(p.thisWindow); });
    w.end();
    p.gui.center(kGrid);
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    p.areas.DBGOTO(1);
    p.gui.activate(kGrid);
}

}  // namespace qor::service
