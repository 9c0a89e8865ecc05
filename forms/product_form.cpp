/*
 * Runs the product form, from building its window to writing its boxes into the products table.
 * PRODDEPT defines the window and waits in its activation; the other operations run from the
 * window's controls during that wait. They share the table's current record, the text in the boxes
 * and the record number noted on the window. Paging moves the table, fills the boxes and notes the
 * record; updating and removing first return to the noted record, so each change to the boxes or
 * the table must keep that note right.
 */
#include "forms/product_form.h"

#include <array>

#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/record_on_display.h"
#include "forms/window_definition.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

constexpr int kProductsArea = store::tables::kProducts.workArea;
constexpr std::string_view kAlias = store::tables::kProducts.alias;
constexpr std::string_view kWindow = "products";

// In the order the operations copy them. "Add" writes CATEGORY between
// PRICE and INSTOCK.
constexpr BoxField kRef{"cat", "PRODREF"};
constexpr BoxField kItem{"itmname", "ITEM"};
// The third value is the caption a misfit message shows. The boxes without one are text and are
// not in kNumbers.
constexpr BoxField kCost{"wholesale", "COST", "Cost"};
constexpr BoxField kPrice{"price2", "PRICE", "Price"};
constexpr BoxField kInStock{"instock", "INSTOCK", "In Stock"};

constexpr std::array<BoxField, 5> kBoxes = {kRef, kItem, kCost, kPrice, kInStock};
// This array and kAfterCategory together hold the same five boxes as kBoxes. A new box belongs in
// kBoxes and in one of these two, or "Add" and "Update Record" would write different fields.
constexpr std::array<BoxField, 4> kBeforeCategory = {kRef, kItem, kCost, kPrice};
constexpr std::array<BoxField, 1> kAfterCategory = {kInStock};
// Checked in this order, stopping at the first misfit: when Cost and Price are both too large,
// only Cost is reported.
constexpr std::array<BoxField, 3> kNumbers = {kCost, kPrice, kInStock};

}  // namespace

void PRODDEPT(Program& p)
{
    if (p.gui.raiseIfOpen(kWindow))
        return;
    const Style right{.align = Align::Right};
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .col = 560, .row = 169, .width = 544, .height = 374});
    w.label("Stock", {30, 60, 120, 24}, "stock number", right);
    w.label("item", {30, 90, 120, 24}, "Item Name", right);
    w.label("price", {30, 120, 120, 24}, "Price", right);
    w.label("cost", {30, 150, 120, 24}, "Cost", right);
    w.label("markup", {30, 180, 120, 24}, "In Stock", right);
    w.checkBox("Product", {40, 210, 100, 28}, "Product", true);
    w.checkBox("service", {150, 210, 100, 28}, "Service", false);
    // The text beside the handler is the name the operation carries on the operation stack.
    w.button("add", {40, 270, 100, 28}, "Add", {[&p] { ADDPROD(p); }, "ADDPROD"});
    w.button("edit", {170, 270, 100, 28}, "Update Record", {[&p] { CHANGEPROD(p); }, "CHANGEPROD"});
    w.button("remove", {300, 270, 100, 28}, "Remove", {[&p] { DELPROD(p); }, "DELPROD"});
    w.label("Label_7", {40, 20, 120, 24}, "Products", {.size = 18});
    w.image("Image_1", {410, 60, 40, 30}, "larrow.jpg", {[&p] { PREVPRODREC(p); }, "PREVPRODREC"});
    w.image("Image_2", {470, 60, 30, 30}, "rarrow.jpg", {[&p] { NEXTPRODREC(p); }, "NEXTPRODREC"});
    // The BoxField constants find these boxes by name at run time, so a renamed box must be
    // changed in both places. "price2" holds PRICE and "wholesale" holds COST.
    w.textBox("cat", {170, 60, 120, 24});
    w.textBox("itmname", {170, 90, 190, 20});
    w.numericBox("price2", {170, 120, 120, 24});
    w.numericBox("wholesale", {170, 150, 120, 24});
    w.numericBox("instock", {170, 180, 120, 24});
    w.button("Button_1", {420, 270, 100, 28}, "Complete", [&p] { p.gui.release(kWindow); });
    w.button("Button_2", {390, 190, 100, 28}, "Delete All", {[&p] { PRODDBERASE(p); }, "PRODDBERASE"});
    w.end();
    p.gui.center(kWindow);
    // The products table stays where it was; only the services form starts
    // at its first record.
    p.areas.DBSELECTAREA(kProductsArea);
    // Returns after the window is released, for instance by "Complete".
    p.gui.activate(kWindow);
}

// Shows whichever record is current, not the first one; the arrows move the table before calling
// it.
void SHOWFIRSTPRODUCT(Program& p)
{
    OperationScope scope(p, "SHOWFIRSTPRODUCT");
    showRecord(p, kWindow, kAlias, kBoxes);
    noteShown(p, kWindow, kAlias);
}

void ADDPROD(Program& p)
{
    p.areas.DBSELECTAREA(kProductsArea);
    // Checked before the append, so a number that does not fit leaves no blank record behind.
    if (!numbersFit(p, kWindow, kAlias, kNumbers))
        return;
    p.areas.DBAPPEND();
    storeBoxes(p, kWindow, kAlias, kBeforeCategory);
    p.areas.assignByAlias(kAlias, "CATEGORY", Value("product"));
    storeBoxes(p, kWindow, kAlias, kAfterCategory);
    // The boxes now show what the new record holds.
    noteShown(p, kWindow, kAlias);
    p.gui.JOBCOMPLETED();
}

void CHANGEPROD(Program& p)
{
    p.areas.DBSELECTAREA(kProductsArea);
    // Must come before the boxes are stored, because the fields are written to the table's current
    // record.
    if (!goBackToShown(p, kWindow, kAlias))
        return;
    if (!numbersFit(p, kWindow, kAlias, kNumbers))
        return;
    storeBoxes(p, kWindow, kAlias, kBoxes);
    p.gui.JOBCOMPLETED();
}

void DELPROD(Program& p)
{
    p.areas.DBSELECTAREA(kProductsArea);
    if (!goBackToShown(p, kWindow, kAlias))
        return;
    // DBDELETE only marks the record; DBPACK takes it out and renumbers those after it. After
    // removing record 3 of 5, the old record 4 is number 3, so a kept note would point at a
    // different product.
    p.areas.DBDELETE();
    p.areas.DBPACK();
    // The boxes still hold the removed values, which no record has now.
    noteNoneShown(p, kWindow, kAlias);
    p.gui.JOBCOMPLETED();
}

void PRODDBERASE(Program& p)
{
    p.areas.DBSELECTAREA(kProductsArea);
    p.areas.DBZAP();
    p.areas.DBPACK();
    // A number left from before the erase would become valid again once enough new records were
    // added.
    noteNoneShown(p, kWindow, kAlias);
    p.gui.JOBCOMPLETED();
}

void NEXTPRODREC(Program& p)
{
    // Counts from where the table stands now, not from the record on display: if a pick list left
    // it on record 7 of 10, this shows record 8.
    goToNextRecord(p, kProductsArea);
    SHOWFIRSTPRODUCT(p);
}

void PREVPRODREC(Program& p)
{
    goToPreviousRecord(p, kProductsArea);
    SHOWFIRSTPRODUCT(p);
}

}  // namespace qor::forms
