/*
 * Describes the services window as constant data and binds it to the shared record-form functions.
 * The control list names the operation each button or arrow starts, and that operation passes the
 * same kForm on, so no state is kept here. A change in behaviour therefore belongs in the
 * description, or in the shared functions if other forms need it too.
 */
#include "records/windows/service_form.h"

#include <array>

#include "records/windows/record_form.h"

namespace qor::forms {

namespace {

using namespace form;

// Array order is tab order. The two check boxes appear in neither kBoxes nor kNumbers, so their
// state is not part of a record.
constexpr std::array kControls = {
    label("ref", {40, 50, 120, 24}, "Reference"),
    label("item", {40, 90, 120, 24}, "Service name"),
    label("price", {40, 120, 120, 24}, "Price"),
    checkBox("Service", {50, 150, 100, 28}, "Service", true),
    checkBox("product", {150, 150, 100, 28}, "Product", false),
    button("add", {50, 210, 100, 28}, "Add", {ADDSERV, "ADDSERV"}),
    button("change", {170, 210, 100, 28}, "Update Record", {SERVCHANGE, "SERVCHANGE"}),
    button("remove", {290, 210, 100, 28}, "Remove", {REMOVESERV, "REMOVESERV"}),
    picture("Image_1", {400, 60, 30, 30}, "larrow.jpg", {PREVSERVREC, "PREVSERVREC"}),
    picture("Image_2", {450, 60, 30, 30}, "rarrow.jpg", {NEXTSERVREC, "NEXTSERVREC"}),
    label("Label_7", {50, 10, 200, 30}, "Services items", {.size = 18}),
    textBox("reference", {170, 50, 120, 24}),
    textBox("servname", {170, 90, 170, 20}),
    numericBox("servprice", {170, 120, 120, 24}),
    closeButton("Button_1", {420, 210, 100, 28}, "Complete"),
    button("Button_2", {410, 160, 100, 28}, "Delete All", {SERVDBERASE, "SERVDBERASE"}),
};

// Shared by both arrays below because wellFormed accepts a number only if a box has the same
// control and field, and only with a caption.
constexpr BoxField kPrice{"servprice", "PRICE", "Price"};
constexpr std::array kBoxes = {BoxField{"reference", "SERVREF"}, BoxField{"servname", "ITEM"}, kPrice};
constexpr std::array kNumbers = {kPrice};

// The change messages stay empty, which wellFormed allows only while changeEnd is not
// MessageThenRecord.
constexpr RecordForm kForm{
    .window = "services",
    .col = 132,
    .row = 163,
    .width = 624,
    .height = 404,
    .table = store::tables::kServices,
    .controls = kControls,
    .boxes = kBoxes,
    .numbers = kNumbers,
    .showOperation = "SHOWFIRSTSERVICE",
    // Asked for again while open, the form is only brought to the front:
    // moving the table to record 1 then would make "Update Record"
    // overwrite record 1 with the values shown.
    .onOpen = TableOnOpen::FirstRecord,
    .changeEnd = ChangeEnd::NoticeWindow,
};

static_assert(wellFormed(kForm));

}  // namespace

void SERVICES(Program& p)
{
    openRecordForm(p, kForm);
}

void SHOWFIRSTSERVICE(Program& p)
{
    showCurrentRecord(p, kForm);
}

void ADDSERV(Program& p)
{
    addRecord(p, kForm);
}

void SERVCHANGE(Program& p)
{
    updateRecord(p, kForm);
}

void REMOVESERV(Program& p)
{
    removeRecord(p, kForm);
}

void SERVDBERASE(Program& p)
{
    eraseTable(p, kForm);
}

void NEXTSERVREC(Program& p)
{
    showNextRecord(p, kForm);
}

void PREVSERVREC(Program& p)
{
    showPreviousRecord(p, kForm);
}

}  // namespace qor::forms
