/*
 * Describes the customer window as constant data and leaves the work to the shared record form
 * code. kForm joins the controls, the box and field pairs, the table and the messages. A click
 * goes from a control in kControls to one of the functions below, which hands kForm to its
 * counterpart in record_form.cpp; no state is kept here.
 */
#include "records/windows/customer_form.h"

#include <array>

#include "records/windows/record_form.h"

namespace qor::forms {

namespace {

using namespace form;

// Position comes from the coordinates, not from the order of the list: the postal code pair stands
// last but sits at row 170, between the province at 140 and the first phone at 200.
constexpr std::array kControls = {
    label("Name", {40, 50, 100, 20}, "Your Name"),
    label("Label_2", {40, 80, 90, 20}, "Address"),
    label("Label_3", {40, 110, 120, 24}, "City"),
    label("Label_4", {40, 140, 120, 24}, "Province"),
    label("Label_5", {40, 200, 120, 24}, "Phone number 1"),
    label("Label_6", {40, 230, 120, 24}, "Phone Number 2"),
    label("Label_7", {40, 260, 120, 24}, "Email Address"),
    button("Addcust", {40, 290, 100, 28}, "Add Customer", {ADDCUST, "ADDCUST"}),
    button("custchange", {180, 290, 100, 28}, "Update Record", {CUSTEDIT, "CUSTEDIT"}),
    button("delcust", {320, 290, 100, 28}, "Delete Customer", {REMOVECUST, "REMOVECUST"}),
    picture("Image_1", {440, 70, 40, 30}, "larrow.jpg", {PREVCUSTREC, "PREVCUSTREC"}),
    picture("Image_2", {500, 70, 30, 30}, "rarrow.jpg", {NEXTCUSTREC, "NEXTCUSTREC"}),
    label("Label_8", {50, 10, 200, 30}, "Customer Records", {.size = 18}),
    textBox("custname", {140, 50, 220, 20}),
    textBox("custstreet", {140, 80, 220, 20}),
    textBox("custcity", {140, 110, 160, 20}),
    textBox("custprovince", {140, 140, 160, 20}),
    textBox("custph1", {140, 200, 140, 20}),
    textBox("custph2", {140, 230, 180, 20}),
    textBox("custemail", {140, 260, 260, 20}),
    closeButton("Done", {440, 290, 100, 28}, "Complete"),
    button("Button_1", {440, 200, 100, 28}, "Delete All", {CUSTDBERASE, "CUSTDBERASE"}),
    label("Label_10", {40, 170, 90, 20}, "Postal Code"),
    textBox("custpostal", {150, 170, 120, 24}),
};

// Fields are written in this order. The size is spelt out, so a line taken away without lowering
// the 8 leaves an empty pair at the end.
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

// MessageThenRecord is the ending that uses the four messages, so each needs its text here. With
// no entry in `.numbers` there is no box whose width is checked before a write.
constexpr RecordForm kForm{
    .window = "customers",
    .col = 571,
    .row = 177,
    .width = 576,
    .height = 395,
    .table = store::tables::kCustomers,
    .controls = kControls,
    .boxes = kBoxes,
    .numbers = {},
    .showOperation = "SHOWFIRSTONE",
    .onOpen = TableOnOpen::AsItWas,
    .changeEnd = ChangeEnd::MessageThenRecord,
    .messages = {.added = "New Customer Added!!",
                 .updated = "Customer Info Updated!!!",
                 .removed = "Current Customer Record Removed!",
                 .erased = "Customer Database Erased!!!!"},
};

static_assert(wellFormed(kForm));

}  // namespace

void CUSTOMERS(Program& p)
{
    openRecordForm(p, kForm);
}

// The shared code calls showCurrentRecord itself and takes the operation's name from
// kForm.showOperation, so a new name for this function has to be set there too.
void SHOWFIRSTONE(Program& p)
{
    showCurrentRecord(p, kForm);
}

void ADDCUST(Program& p)
{
    addRecord(p, kForm);
}

// Writes all eight fields, changed or not, because each pair in kBoxes is read back.
void CUSTEDIT(Program& p)
{
    updateRecord(p, kForm);
}

void REMOVECUST(Program& p)
{
    removeRecord(p, kForm);
}

// Works without a record on display, which CUSTEDIT and REMOVECUST need.
void CUSTDBERASE(Program& p)
{
    eraseTable(p, kForm);
}

void NEXTCUSTREC(Program& p)
{
    showNextRecord(p, kForm);
}

void PREVCUSTREC(Program& p)
{
    showPreviousRecord(p, kForm);
}

}  // namespace qor::forms
