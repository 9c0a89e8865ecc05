/*
 * Describes the products window as constant data for the shared record form code, which each
 * function below calls with kForm. Beyond the box and field pairs, kForm names the number boxes to
 * check before a write and one fixed text, the category, that goes into added records only.
 * Changes end with the notice window, so the boxes are not filled again from the table afterwards.
 */
#include "records/windows/product_form.h"

#include <array>

#include "records/windows/record_form.h"

namespace qor::forms {

namespace {

using namespace form;

constexpr Style kRight{.align = Align::Right};

// Labels and boxes have separate names: the label "price" belongs to the box "price2", "cost" to
// "wholesale", and "markup" carries the caption "In Stock" for the box "instock".
constexpr std::array kControls = {
    label("Stock", {30, 60, 120, 24}, "stock number", kRight),
    label("item", {30, 90, 120, 24}, "Item Name", kRight),
    label("price", {30, 120, 120, 24}, "Price", kRight),
    label("cost", {30, 150, 120, 24}, "Cost", kRight),
    label("markup", {30, 180, 120, 24}, "In Stock", kRight),
    checkBox("Product", {40, 210, 100, 28}, "Product", true),
    checkBox("service", {150, 210, 100, 28}, "Service", false),
    button("add", {40, 270, 100, 28}, "Add", {ADDPROD, "ADDPROD"}),
    button("edit", {170, 270, 100, 28}, "Update Record", {CHANGEPROD, "CHANGEPROD"}),
    button("remove", {300, 270, 100, 28}, "Remove", {DELPROD, "DELPROD"}),
    label("Label_7", {40, 20, 120, 24}, "Products", {.size = 18}),
    picture("Image_1", {410, 60, 40, 30}, "larrow.jpg", {PREVPRODREC, "PREVPRODREC"}),
    picture("Image_2", {470, 60, 30, 30}, "rarrow.jpg", {NEXTPRODREC, "NEXTPRODREC"}),
    textBox("cat", {170, 60, 120, 24}),
    textBox("itmname", {170, 90, 190, 20}),
    numericBox("price2", {170, 120, 120, 24}),
    numericBox("wholesale", {170, 150, 120, 24}),
    numericBox("instock", {170, 180, 120, 24}),
    closeButton("Button_1", {420, 270, 100, 28}, "Complete"),
    button("Button_2", {390, 190, 100, 28}, "Delete All", {PRODDBERASE, "PRODDBERASE"}),
};

// These three are named because they stand both in kBoxes, to be stored, and in kNumbers, to be
// checked. The third text is the caption a message uses for the box.
constexpr BoxField kCost{"wholesale", "COST", "Cost"};
constexpr BoxField kPrice{"price2", "PRICE", "Price"};
constexpr BoxField kInStock{"instock", "INSTOCK", "In Stock"};
// The order matters to `.afterBoxes` in kForm: the first 4 pairs give PRODREF, ITEM, COST and
// PRICE, then CATEGORY is written, then INSTOCK. A pair put in before kInStock needs that 4 raised
// to keep CATEGORY next to INSTOCK.
constexpr std::array kBoxes = {BoxField{"cat", "PRODREF"}, BoxField{"itmname", "ITEM"}, kCost, kPrice, kInStock};
constexpr std::array kNumbers = {kCost, kPrice, kInStock};

constexpr RecordForm kForm{
    .window = "products",
    .col = 560,
    .row = 169,
    .width = 544,
    .height = 374,
    .table = store::tables::kProducts,
    .controls = kControls,
    .boxes = kBoxes,
    .numbers = kNumbers,
    .showOperation = "SHOWFIRSTPRODUCT",
    // The products table stays where it was; only the services form starts
    // at its first record.
    .onOpen = TableOnOpen::Selected,
    .changeEnd = ChangeEnd::NoticeWindow,
    // Written between PRICE and INSTOCK; the public variable CATEGORY (the
    // kind of the item picked for the cart) is left alone.
    .added = {.field = "CATEGORY", .text = "product", .afterBoxes = 4},
};

static_assert(wellFormed(kForm));

}  // namespace

void PRODDEPT(Program& p)
{
    openRecordForm(p, kForm);
}

void SHOWFIRSTPRODUCT(Program& p)
{
    showCurrentRecord(p, kForm);
}

void ADDPROD(Program& p)
{
    addRecord(p, kForm);
}

// Stores the five boxes only; the shared update does not use `.added`, so the record keeps its
// category.
void CHANGEPROD(Program& p)
{
    updateRecord(p, kForm);
}

// Afterwards no record counts as shown, so a further update or removal stops until an arrow or
// "Add" puts one on display.
void DELPROD(Program& p)
{
    removeRecord(p, kForm);
}

void PRODDBERASE(Program& p)
{
    eraseTable(p, kForm);
}

void NEXTPRODREC(Program& p)
{
    showNextRecord(p, kForm);
}

void PREVPRODREC(Program& p)
{
    showPreviousRecord(p, kForm);
}

}  // namespace qor::forms
