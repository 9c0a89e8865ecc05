#include "service/appointment_change.h"

#include <cstdint>

#include "core/shop_variables.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/record_on_display.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

constexpr std::string_view kWindow = "appointmentchange";
constexpr std::string_view kAlias = store::tables::kAppointments.alias;

}  // namespace

void APPTCHNGE(forms::Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .col = 635, .row = 171, .width = 550, .height = 350});
    w.label("Label_1", {40, 30, 210, 30}, "Change Schedule", {.size = 19});
    w.label("Name", {40, 80, 120, 24}, "Customer Name");
    w.label("Date", {40, 140, 120, 24}, "Date");
    w.label("Time", {180, 140, 120, 24}, "Time");
    w.button("Change", {50, 200, 100, 28}, "Cancel Appt", {[&p] { DELAPPT(p); }, "DELAPPT"});
    w.button("Find", {210, 200, 100, 28}, "Search", {[&p] { SEARCHREC(p); }, "SEARCHREC"});
    w.textBox("custname", {40, 110, 210, 20});
    w.textBox("apptdate", {50, 170, 120, 24});
    w.textBox("appttime", {180, 170, 120, 24});
    w.image("Image_1", {330, 80, 40, 40}, "larrow.jpg", {[&p] { PREVAPPTREC(p); }, "PREVAPPTREC"});
    w.image("Image_2", {390, 80, 40, 40}, "rarrow.jpg", {[&p] { NEXTAPPTREC(p); }, "NEXTAPPTREC"});
    w.end();
    p.gui.center(kWindow);
    p.areas.DBSELECTAREA(store::tables::kAppointments.workArea);
    p.areas.DBGOTO(1);
    p.gui.activate(kWindow);
}

void SHOWAPPT(forms::Program& p)
{
    forms::OperationScope scope(p, "SHOWAPPT");
    constexpr forms::BoxField kBoxes[] = {{"custname", "CUSTOMER"}, {"apptdate", "DATE"}, {"appttime", "TIME"}};
    forms::showRecord(p, kWindow, kAlias, kBoxes);
    forms::noteShown(p, kWindow, kAlias);
}

void SEARCHREC(forms::Program& p)
{
    const Value name = p.gui.valueByName(kWindow, "custname");
    vars::setAppointmentCustomer(p.vars, name);
    store::WorkAreas& a = p.areas;
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.ORDLISTREBUILD();
    a.DBGOTO(1);
    // Whatever was on display before, a search that shows nothing leaves
    // nothing to cancel.
    forms::noteNoneShown(p, kWindow, kAlias);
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
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    // Only the appointment the operator was shown: the table's current
    // record may be another one (just opened, a failed search, or a booking
    // or checkout elsewhere moved it since). With none on display nothing
    // is deleted, and nothing said before the notice.
    if (const std::int64_t shown = forms::recordShown(p, kWindow, kAlias); shown > 0) {
        a.DBGOTO(shown);
        a.DBDELETE();
    }
    a.DBPACK();
    p.gui.JOBCOMPLETED();
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.DBGOTO(1);
    // The operator may have closed the window while the notice was up.
    if (p.gui.isOpen(kWindow))
        p.gui.release(kWindow);
}

}  // namespace qor::service
