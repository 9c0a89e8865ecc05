#include "service/windows/appointment_change.h"

#include <array>
#include <cstdint>

#include "core/shop_variables.h"
#include "forms/described_window.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/record_on_display.h"
#include "service/appointments.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

namespace control = forms::control;
using store::tables::kAppointments;

constexpr std::array kControls = {
    control::label("Label_1", {40, 30, 210, 30}, "Change Schedule", {.size = 19}),
    control::label("Name", {40, 80, 120, 24}, "Customer Name"),
    control::label("Date", {40, 140, 120, 24}, "Date"),
    control::label("Time", {180, 140, 120, 24}, "Time"),
    control::button("Change", {50, 200, 100, 28}, "Cancel Appt", {DELAPPT, "DELAPPT"}),
    control::button("Find", {210, 200, 100, 28}, "Search", {SEARCHREC, "SEARCHREC"}),
    control::textBox("custname", {40, 110, 210, 20}),
    control::textBox("apptdate", {50, 170, 120, 24}),
    control::textBox("appttime", {180, 170, 120, 24}),
    control::picture("Image_1", {330, 80, 40, 40}, "larrow.jpg", {PREVAPPTREC, "PREVAPPTREC"}),
    control::picture("Image_2", {390, 80, 40, 40}, "rarrow.jpg", {NEXTAPPTREC, "NEXTAPPTREC"}),
};
constexpr forms::WindowDescription kWindow{
    .name = "appointmentchange", .col = 635, .row = 171, .width = 550, .height = 350, .controls = kControls};
constexpr forms::ControlOf<kWindow> kCustomerName{"custname"};
constexpr forms::ControlOf<kWindow> kDate{"apptdate"};
constexpr forms::ControlOf<kWindow> kTime{"appttime"};
constexpr std::string_view kAlias = kAppointments.alias;

}  // namespace

void APPTCHNGE(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    forms::DescribedWindow<kWindow>(p.gui).end();
    p.gui.center(kWindow);
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    p.areas.DBGOTO(1);
    p.gui.activate(kWindow);
}

void SHOWAPPT(forms::Program& p)
{
    forms::OperationScope scope(p, "SHOWAPPT");
    constexpr forms::BoxField kBoxes[] = {{kCustomerName.name(), kAppointments.field("CUSTOMER").name},
                                          {kDate.name(), kAppointments.field("DATE").name},
                                          {kTime.name(), kAppointments.field("TIME").name}};
    forms::showRecord(p, kWindow.name, kAlias, kBoxes);
    forms::noteShown(p, kWindow.name, kAlias);
}

void SEARCHREC(forms::Program& p)
{
    const Value name = p.gui.value(kCustomerName);
    vars::setAppointmentCustomer(p.vars, name);
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.ORDLISTREBUILD();
    a.DBGOTO(1);
    // Whatever was on display before, a search that shows nothing leaves
    // nothing to cancel.
    forms::noteNoneShown(p, kWindow.name, kAlias);
    if (a.eof())
        return;
    if (a.DBSEEK(name.text()))
        SHOWAPPT(p);
}

void NEXTAPPTREC(forms::Program& p)
{
    forms::goToNextRecord(p, store::tables::kAppointments.workArea);
    SHOWAPPT(p);
}

void PREVAPPTREC(forms::Program& p)
{
    forms::goToPreviousRecord(p, store::tables::kAppointments.workArea);
    SHOWAPPT(p);
}

void DELAPPT(forms::Program& p)
{
    store::WorkAreas& a = p.areas;
    // Only the appointment the operator was shown: the table's current
    // record may be another one (just opened, a failed search, or a booking
    // or checkout elsewhere moved it since). With none on display nothing
    // is deleted, and nothing said before the notice.
    cancelAppointment(p, forms::recordShown(p, kWindow.name, kAlias));
    p.gui.JOBCOMPLETED();
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.DBGOTO(1);
    // The operator may have closed the window while the notice was up.
    if (p.gui.isOpen(kWindow))
        p.gui.release(kWindow);
}

}  // namespace qor::service
