#include "service/windows/service_records.h"

#include "forms/program.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::service {

void SERVICEREC(forms::Program& p)
{
    constexpr std::string_view kWindow = "servrec";
    if (p.gui.raiseIfOpen(kWindow))
        return;
    p.areas.DBSELECTAREA(store::tables::kServiceRecords.workArea);
    p.areas.DBGOTOP();
    auto w = p.gui.defineWindow({.name = std::string(kWindow),
                                 .caption = "Service Record Listing",
                                 .col = 380,
                                 .row = 161,
                                 .width = 671,
                                 .height = 388});
    w.browse("Browse_1", {20, 20, 620, 260},
             {.headers = {"Name", "Phone 1", "Phone 2", "Email", "Product Used", "Service Note"},
              .widths = {100, 100, 100, 200, 200, 500},
              .fields = {"NAME", "PHONE1", "PHONE2", "EMAIL", "PRODUSED", "SERVNOTE"},
              .workArea = "servicerec",
              .value = 0});
    w.button("Button_1", {510, 300, 100, 28}, "Close Window", [&p] { p.gui.release(p.thisWindow); });
    w.end();
    p.gui.center(kWindow);
    p.gui.activate(kWindow);
}

}  // namespace qor::service
