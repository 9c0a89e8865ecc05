/*
 * Adds and removes appointments as units of work. Each function opens its ActionUnit before
 * touching the table and commits last, so an exception on the way skips the commit.
 */
#include "service/appointments.h"

#include "session/session.h"
#include "store/action_unit.h"
#include "store/table_layouts.h"

namespace qor::service {

void bookAppointment(session::Session& s, const Booking& booking)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    a.DBAPPEND();
    a.assignByAlias(store::tables::kAppointments.field("TIME"), booking.time);
    a.assignByAlias(store::tables::kAppointments.field("DATE"), Value(s.output.DTOC(booking.date)));
    a.assignByAlias(store::tables::kAppointments.field("CUSTOMER"), booking.customer);
    a.ORDLISTREBUILD();
    unit.commit();
}

void cancelAppointment(session::Session& s, std::int64_t shown)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kAppointments.workArea);
    if (shown > 0) {
        a.DBGOTO(shown);
        a.DBDELETE();
    }
    // Runs even when shown is 0. Packing renumbers: if record 2 of 4 alone is removed, records 3
    // and 4 become 2 and 3.
    a.DBPACK();
    unit.commit();
}

}  // namespace qor::service
