/*
 * Runs the services form, from building its window to writing its boxes into the services table.
 * SERVICES defines the window and waits in its activation, during which the controls start the
 * other operations. The arrows move the table and then fill the boxes, noting the record shown;
 * updating and removing rely on that note to find their record again. Operations that write select
 * the area first, check before changing anything and end with the notice window.
 */
#include "forms/service_form.h"

#include <array>

#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/record_on_display.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

constexpr int kServicesArea = store::tables::kServices.workArea;
constexpr std::string_view kAlias = store::tables::kServices.alias;
constexpr std::string_view kWindow = "services";

// In the order the operations copy them.
constexpr BoxField kPrice{"servprice", "PRICE", "Price"};
// One list serves showing, adding and updating, so a box added here takes part in all three.
constexpr std::array<BoxField, 3> kBoxes = {{{"reference", "SERVREF"}, {"servname", "ITEM"}, kPrice}};
constexpr std::array<BoxField, 1> kNumbers = {kPrice};

}  // namespace

void SERVICES(Program& p)
{
    // Asked for again while open, the table stays on the record the form
    // shows: moving it to record 1 would make "Update Record" overwrite
    // record 1 with those values.
    if (p.gui.raiseIfOpen(kWindow))
        return;
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .col = 132, .row = 163, .width = 624, .height = 404});
    w.label("ref", {40, 50, 120, 24}, "Reference");
    w.label("item", {40, 90, 120, 24}, "Service name");
    w.label("price", {40, 120, 120, 24}, "Price");
    w.checkBox("Service", {50, 150, 100, 28}, "Service", true);
    w.checkBox("product", {150, 150, 100, 28}, "Product", false);
    w.button("add", {50, 210, 100, 28}, "Add", {[&p] { ADDSERV(p); }, "ADDSERV"});
    w.button("change", {170, 210, 100, 28}, "Update Record", {[&p] { SERVCHANGE(p); }, "SERVCHANGE"});
    w.button("remove", {290, 210, 100, 28}, "Remove", {[&p] { REMOVESERV(p); }, "REMOVESERV"});
    w.image("Image_1", {400, 60, 30, 30}, "larrow.jpg", {[&p] { PREVSERVREC(p); }, "PREVSERVREC"});
    w.image("Image_2", {450, 60, 30, 30}, "rarrow.jpg", {[&p] { NEXTSERVREC(p); }, "NEXTSERVREC"});
    w.label("Label_7", {50, 10, 200, 30}, "Services items", {.size = 18});
    w.textBox("reference", {170, 50, 120, 24});
    w.textBox("servname", {170, 90, 170, 20});
    w.numericBox("servprice", {170, 120, 120, 24});
    w.button("Button_1", {420, 210, 100, 28}, "Complete", [&p] { p.gui.release(kWindow); });
    w.button("Button_2", {410, 160, 100, 28}, "Delete All", {[&p] { SERVDBERASE(p); }, "SERVDBERASE"});
    w.end();
    p.gui.center(kWindow);
    p.areas.DBSELECTAREA(kServicesArea);
    // Acts on the area selected just above. No record is noted for the new window yet, so "Update
    // Record" and "Remove" refuse until an arrow or "Add" has noted one.
    p.areas.DBGOTO(1);
    p.gui.activate(kWindow);
}

// Fills the boxes from the current record, whichever it is, and notes it in the same step so that
// the two cannot differ.
void SHOWFIRSTSERVICE(Program& p)
{
    OperationScope scope(p, "SHOWFIRSTSERVICE");
    showRecord(p, kWindow, kAlias, kBoxes);
    noteShown(p, kWindow, kAlias);
}

void ADDSERV(Program& p)
{
    p.areas.DBSELECTAREA(kServicesArea);
    // A price that does not fit ends the operation here, before a record has been appended.
    if (!numbersFit(p, kWindow, kAlias, kNumbers))
        return;
    p.areas.DBAPPEND();
    storeBoxes(p, kWindow, kAlias, kBoxes);
    // The boxes now show what the new record holds.
    noteShown(p, kWindow, kAlias);
    p.gui.JOBCOMPLETED();
}

void SERVCHANGE(Program& p)
{
    p.areas.DBSELECTAREA(kServicesArea);
    // Comes first because storing writes to the current record. If the price check then fails, the
    // table simply stays on the record shown.
    if (!goBackToShown(p, kWindow, kAlias))
        return;
    if (!numbersFit(p, kWindow, kAlias, kNumbers))
        return;
    storeBoxes(p, kWindow, kAlias, kBoxes);
    p.gui.JOBCOMPLETED();
}

void REMOVESERV(Program& p)
{
    p.areas.DBSELECTAREA(kServicesArea);
    if (!goBackToShown(p, kWindow, kAlias))
        return;
    p.areas.DBDELETE();
    // Packing renumbers the records behind the removed one, so the noted number has to be cleared
    // afterwards.
    p.areas.DBPACK();
    // The boxes still hold the removed values, which no record has now.
    noteNoneShown(p, kWindow, kAlias);
    p.gui.JOBCOMPLETED();
}

void SERVDBERASE(Program& p)
{
    p.areas.DBSELECTAREA(kServicesArea);
    p.areas.DBZAP();
    p.areas.DBPACK();
    // Without this, the old number could match a record added later.
    noteNoneShown(p, kWindow, kAlias);
    p.gui.JOBCOMPLETED();
}

void NEXTSERVREC(Program& p)
{
    // With a single record, 1 + 1 passes the end and wraps to 1, so the same record is shown.
    goToNextRecord(p, kServicesArea);
    SHOWFIRSTSERVICE(p);
}

void PREVSERVREC(Program& p)
{
    // From record 1 this wraps to the last record, which is then shown and noted.
    goToPreviousRecord(p, kServicesArea);
    SHOWFIRSTSERVICE(p);
}

}  // namespace qor::forms
