/*
 * Shows the servicerec table in a browse grid. SERVICEREC positions the table, binds six of its
 * fields to the grid's columns, and then centres and activates the window.
 */
#include "service/windows/service_records.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "forms/described_window.h"
#include "forms/program.h"
#include "store/table_layouts.h"

namespace qor::service {

namespace {

constexpr std::array kControls = {
    forms::control::browse("Browse_1", {20, 20, 620, 260}),
    forms::control::closeButton("Button_1", {510, 300, 100, 28}, "Close Window"),
};
constexpr forms::WindowDescription kWindow{.name = "servrec",
                                           .caption = "Service Record Listing",
                                           .col = 380,
                                           .row = 161,
                                           .width = 671,
                                           .height = 388,
                                           .controls = kControls};
constexpr forms::ControlOf<kWindow> kRecords{"Browse_1"};

}  // namespace

void SERVICEREC(forms::Program& p)
{
    // Tested before the table is touched, so that asking again does not move the record position
    // under a grid already open.
    if (p.gui.raiseIfOpen(kWindow))
        return;
    p.areas.DBSELECTAREA(store::tables::kServiceRecords.workArea);
    p.areas.DBGOTOP();
    using store::tables::kServiceRecords;
    // Copies a field's name out of the table layout into a string the browse specification can
    // own.
    auto name = [](const store::FieldRef& field) { return std::string(field.name); };
    std::vector<std::string> fields = {
        name(kServiceRecords.field("NAME")),     name(kServiceRecords.field("PHONE1")),
        name(kServiceRecords.field("PHONE2")),   name(kServiceRecords.field("EMAIL")),
        name(kServiceRecords.field("PRODUSED")), name(kServiceRecords.field("SERVNOTE"))};
    forms::DescribedWindow<kWindow> w(p.gui);
    // Headers, widths and fields are parallel lists: the fourth column is "Email", 200 wide, from
    // EMAIL. A new column needs an entry in all three, and the binding goes in before end().
    w.bind(kRecords,
           forms::BrowseSpec{.headers = {"Name", "Phone 1", "Phone 2", "Email", "Product Used", "Service Note"},
                             .widths = {100, 100, 100, 200, 200, 500},
                             .fields = std::move(fields),
                             .workArea = "servicerec",
                             .value = 0});
    w.end();
    p.gui.center(kWindow);
    p.gui.activate(kWindow);
}

}  // namespace qor::service
