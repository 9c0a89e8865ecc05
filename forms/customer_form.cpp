/*
 * Opens the "customers" window and runs its buttons and arrows on the customers table. The list
 * kBoxes pairs text boxes with fields and serves both directions: storeBoxes takes the boxes to
 * the current record, showRecord brings the record to the boxes. An operation changes or moves the
 * table and then ends in SHOWFIRSTONE, which also notes which record is on display. CUSTEDIT and
 * REMOVECUST start from that note through goBackToShown, and stop there when it reports none.
 */
#include "forms/customer_form.h"

#include <array>

#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/record_on_display.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

// Area and alias come from the store's table layout, so they cannot drift from the table's own
// definition.
constexpr int kCustomersArea = store::tables::kCustomers.workArea;
constexpr std::string_view kAlias = store::tables::kCustomers.alias;
constexpr std::string_view kWindow = "customers";

// In the order the operations copy them.
constexpr std::array<BoxField, 8> kBoxes = {{
    {"custname", "NAME"},
    {"custstreet", "STREET"},
    {"custcity", "CITY"},
    {"custprovince", "PROVINCE"},
    {"custpostal", "POSTALCODE"},
    {"custph1", "PHONE1"},
    {"custph2", "PHONE2"},
    {"custemail", "EMAIL"},
}};

}  // namespace

void CUSTOMERS(Program& p)
{
    // Choosing the menu entry again brings the open window forward instead of defining the same
    // name twice.
    if (p.gui.raiseIfOpen(kWindow))
        return;
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .col = 571, .row = 177, .width = 576, .height = 395});
    w.label("Name", {40, 50, 100, 20}, "Your Name");
    w.label("Label_2", {40, 80, 90, 20}, "Address");
    w.label("Label_3", {40, 110, 120, 24}, "City");
    w.label("Label_4", {40, 140, 120, 24}, "Province");
    w.label("Label_5", {40, 200, 120, 24}, "Phone number 1");
    w.label("Label_6", {40, 230, 120, 24}, "Phone Number 2");
    w.label("Label_7", {40, 260, 120, 24}, "Email Address");
    // The action holds p by reference, so p must outlive the window. The text beside it is the
    // action's name for the operation stack.
    w.button("Addcust", {40, 290, 100, 28}, "Add Customer", {[&p] { ADDCUST(p); }, "ADDCUST"});
    w.button("custchange", {180, 290, 100, 28}, "Update Record", {[&p] { CUSTEDIT(p); }, "CUSTEDIT"});
    w.button("delcust", {320, 290, 100, 28}, "Delete Customer", {[&p] { REMOVECUST(p); }, "REMOVECUST"});
    w.image("Image_1", {440, 70, 40, 30}, "larrow.jpg", {[&p] { PREVCUSTREC(p); }, "PREVCUSTREC"});
    w.image("Image_2", {500, 70, 30, 30}, "rarrow.jpg", {[&p] { NEXTCUSTREC(p); }, "NEXTCUSTREC"});
    w.label("Label_8", {50, 10, 200, 30}, "Customer Records", {.size = 18});
    // kBoxes names these same text boxes, so a rename has to be made in both places.
    w.textBox("custname", {140, 50, 220, 20});
    w.textBox("custstreet", {140, 80, 220, 20});
    w.textBox("custcity", {140, 110, 160, 20});
    w.textBox("custprovince", {140, 140, 160, 20});
    w.textBox("custph1", {140, 200, 140, 20});
    w.textBox("custph2", {140, 230, 180, 20});
    w.textBox("custemail", {140, 260, 260, 20});
    w.button("Done", {440, 290, 100, 28}, "Complete", [&p] { p.gui.release(kWindow); });
    w.button("Button_1", {440, 200, 100, 28}, "Delete All", {[&p] { CUSTDBERASE(p); }, "CUSTDBERASE"});
    w.label("Label_10", {40, 170, 90, 20}, "Postal Code");
    w.textBox("custpostal", {150, 170, 120, 24});
    w.end();
    p.gui.center(kWindow);
    p.gui.activate(kWindow);
}

void SHOWFIRSTONE(Program& p)
{
    OperationScope scope(p, "SHOWFIRSTONE");
    // The boxes and the note must change together: boxes refilled without noteShown would let
    // CUSTEDIT write them over the record noted earlier.
    showRecord(p, kWindow, kAlias, kBoxes);
    noteShown(p, kWindow, kAlias);
}

namespace {

// Tells the operator `message`, then shows record `recno` (the end position
// when 0): while the box waited, another window may have moved the table.
void tellAndShow(Program& p, const char* message, std::int64_t recno)
{
    p.gui.MSGINFO(Value(message));
    // The caller read `recno` before the message opened, so it still names the right record here.
    // For 0 the table goes one past its last record, 13 in a table of 12, where the boxes show
    // empty.
    p.areas.DBSELECTAREA(kCustomersArea);
    p.areas.DBGOTO(recno > 0 ? recno : p.areas.LASTREC() + 1);
    SHOWFIRSTONE(p);
}

}  // namespace

void ADDCUST(Program& p)
{
    p.areas.DBSELECTAREA(kCustomersArea);
    // The appended record becomes the current one, so storeBoxes fills it and RECNO gives its
    // number.
    p.areas.DBAPPEND();
    storeBoxes(p, kWindow, kAlias, kBoxes);
    tellAndShow(p, "New Customer Added!!", p.areas.RECNO());
}

void CUSTEDIT(Program& p)
{
    p.areas.DBSELECTAREA(kCustomersArea);
    // Moves the table before anything is stored; otherwise the typed text would land on whichever
    // record another window left current.
    if (!goBackToShown(p, kWindow, kAlias))
        return;
    storeBoxes(p, kWindow, kAlias, kBoxes);
    tellAndShow(p, "Customer Info Updated!!!", p.areas.RECNO());
}

void REMOVECUST(Program& p)
{
    p.areas.DBSELECTAREA(kCustomersArea);
    if (!goBackToShown(p, kWindow, kAlias))
        return;
    // DBDELETE only marks the record; DBPACK takes it out and renumbers those after it.
    p.areas.DBDELETE();
    p.areas.DBPACK();
    // The noted number is stale after the pack: with record 3 of 5 removed, the old record 4 is
    // now 3. It is dropped before the message opens.
    noteNoneShown(p, kWindow, kAlias);
    // After the pack the first remaining customer is current, and shown.
    tellAndShow(p, "Current Customer Record Removed!", p.areas.eof() ? 0 : p.areas.RECNO());
}

void CUSTDBERASE(Program& p)
{
    p.areas.DBSELECTAREA(kCustomersArea);
    p.areas.DBZAP();
    p.areas.DBPACK();
    noteNoneShown(p, kWindow, kAlias);
    // With the table emptied, 0 leads to position 1, past the end, and the boxes show empty.
    tellAndShow(p, "Customer Database Erased!!!!", 0);
}

void NEXTCUSTREC(Program& p)
{
    // Nothing is stored on the way, so typing not yet saved is replaced when the boxes are
    // refilled.
    goToNextRecord(p, kCustomersArea);
    SHOWFIRSTONE(p);
}

void PREVCUSTREC(Program& p)
{
    goToPreviousRecord(p, kCustomersArea);
    SHOWFIRSTONE(p);
}

}  // namespace qor::forms
