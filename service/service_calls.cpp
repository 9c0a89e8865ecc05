#include "service/service_calls.h"

#include "session/session.h"
#include "store/action_unit.h"
#include "store/table_layouts.h"

namespace qor::service {

void recordServiceCall(session::Session& s, const ServiceCall& call)
{
    store::WorkAreas& a = s.areas;
    constexpr std::string_view kAlias = store::tables::kServiceRecords.alias;
    store::ActionUnit unit(a);
    a.DBSELECTAREA(store::tables::kServiceRecords.workArea);
    a.DBAPPEND();
    a.assignByAlias(kAlias, "NAME", call.name);
    a.assignByAlias(kAlias, "PHONE1", call.phone1);
    a.assignByAlias(kAlias, "PHONE2", call.phone2);
    a.assignByAlias(kAlias, "EMAIL", call.email);
    a.assignByAlias(kAlias, "PRODUSED", call.productsUsed);
    a.assignByAlias(kAlias, "SERVNOTE", call.serviceNote);
    unit.commit();
}

}  // namespace qor::service
