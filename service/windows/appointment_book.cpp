/*
 * Books appointments and shows the appointment book, with both windows laid out as compile-time
 * tables. MAKEAPPT and CURRAPPT build a window from its description, position the table and wait
 * in activate until the window is released. The booking button calls ENTERAPPT, which checks the
 * date, hands the box values to bookAppointment and releases the window so that MAKEAPPT can
 * return. The grid works on the table through the columns bound in CURRAPPT and does not pass
 * through bookAppointment.
 */
#include "service/windows/appointment_book.h"

#include <array>
#include <string>

#include "forms/date_box.h"
#include "forms/described_window.h"
#include "forms/form_window.h"
#include "forms/program.h"
#include "service/appointments.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

namespace control = forms::control;

constexpr std::array kBookingControls = {
    control::label("Label_1", {20, 20, 220, 30}, "Make Appointment", {.size = 18}),
    control::textBox("Time", {160, 100, 120, 24}),
    control::label("Name", {30, 140, 120, 24}, "Customer's Name"),
    control::button("enter", {360, 60, 100, 28}, "Set appt", {ENTERAPPT, "ENTERAPPT"}),
    control::textBox("custname", {70, 170, 220, 20}),
    control::label("Label_2", {160, 80, 120, 24}, "Time hh:mm am/pm"),
    control::label("Label_3", {40, 80, 120, 24}, "Date dd/mm/yyyy"),
    control::datePicker("dateentry", {30, 100, 120, 24}),
};
constexpr forms::WindowDescription kBooking{
    .name = "Makeappointment", .col = 484, .row = 177, .width = 540, .height = 290, .controls = kBookingControls};
// Ties a control name to its window's description, so that reading a box needs no window name. The
// names must match those in kBookingControls.
constexpr forms::ControlOf<kBooking> kDate{"dateentry"};
constexpr forms::ControlOf<kBooking> kTime{"Time"};
constexpr forms::ControlOf<kBooking> kCustomerName{"custname"};

constexpr std::array kGridControls = {
    control::browse("Browse_1", {20, 20, 490, 240}),
    control::closeButton("Button_1", {200, 270, 100, 28}, "Close Window"),
};
constexpr forms::WindowDescription kGrid{.name = "currentappts",
                                         .caption = "Current Appointments Listing",
                                         .col = 426,
                                         .row = 155,
                                         .width = 550,
                                         .height = 350,
                                         .controls = kGridControls};
constexpr forms::ControlOf<kGrid> kBook{"Browse_1"};

}  // namespace

void MAKEAPPT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kBooking))
        return;
    // Nothing is bound here, unlike in CURRAPPT: the booking button carries its handler in the
    // control table.
    forms::DescribedWindow<kBooking>(p.gui).end();
    p.gui.center(kBooking);
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    // Goes to record number 1, whatever the name order, and does so before activate starts the
    // wait.
    p.areas.DBGOTO(1);
    p.gui.activate(kBooking);
}

void ENTERAPPT(forms::Program& p)
{
    // A date field that holds no whole date (typed only in part) books
    // nothing: the operator is shown it, and no other date is stored.
    const Value date = p.gui.value(kDate);
    if (date.date().isEmpty()) {
        // The cast is unchecked, so dateentry must stay a date picker in the control table.
        static_cast<forms::DateBox*>(p.gui.control(kDate).widget)->refuseIncomplete();
        return;
    }
    // The values follow Booking's order of date, time, customer; time and customer swapped would
    // still compile, as both are of type Value. The boxes are read before the release, and if
    // storing throws, the release is skipped.
    bookAppointment(p, {date, p.gui.value(kTime), p.gui.value(kCustomerName)});
    p.gui.release(kBooking);
}

void CURRAPPT(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kGrid))
        return;
    using store::tables::kAppointments;
    forms::DescribedWindow<kGrid> w(p.gui);
    // Headers, widths and fields pair up by position, so a new column needs an entry in each. The
    // control table gives the grid only its name and place; its columns are supplied here, before
    // end.
    w.bind(kBook, forms::BrowseSpec{.headers = {"Date", "Time", "Customer", "Completed"},
                                    .widths = {100, 100, 200, 100},
                                    .fields = {std::string(kAppointments.field("DATE").name),
                                               std::string(kAppointments.field("TIME").name),
                                               std::string(kAppointments.field("CUSTOMER").name),
                                               std::string(kAppointments.field("COMPLETED").name)},
                                    .workArea = "appointments",
                                    .value = 0,
                                    .lock = false,
                                    .allowEdit = true,
                                    .allowAppend = true,
                                    .allowDelete = true});
    w.end();
    p.gui.center(kGrid);
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    p.areas.DBGOTO(1);
    p.gui.activate(kGrid);
}

}  // namespace qor::service
