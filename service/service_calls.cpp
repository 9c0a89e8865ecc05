/*
 * Stores one service call as a record of its own. The unit of work opens before the append and
 * commits after the last field, so a failure in between never commits a half-filled record.
 */
#include "service/service_calls.h"

#include "session/session.h"
#include "store/action_unit.h"
#include "store/table_layouts.h"

namespace qor::service {

void recordServiceCall(session::Session& s, const ServiceCall& call)
{
    store::WorkAreas& a = s.areas;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kServiceRecords.workArea);
    // The assignments below fill the record that this makes current.
    a.DBAPPEND();
    a.assignByAlias(store::tables::kServiceRecords.field("NAME"), call.name);
    a.assignByAlias(store::tables::kServiceRecords.field("PHONE1"), call.phone1);
    a.assignByAlias(store::tables::kServiceRecords.field("PHONE2"), call.phone2);
    a.assignByAlias(store::tables::kServiceRecords.field("EMAIL"), call.email);
    a.assignByAlias(store::tables::kServiceRecords.field("PRODUSED"), call.productsUsed);
    a.assignByAlias(store::tables::kServiceRecords.field("SERVNOTE"), call.serviceNote);
    unit.commit();
}

}  // namespace qor::service
