/*
 * Describes the company profile window as constant tables and moves values between its boxes and
 * the company record. Showing and saving both go through kBoxes, so a text box without a pair
 * there is neither filled from the record nor stored. COMPANYSETUP builds the window, fills it and
 * waits in activate(); meanwhile the save button starts SUCOMPANY, which reads the boxes, stores
 * them and releases the window.
 */
#include "records/windows/company_form.h"

#include <array>

#include "forms/described_window.h"
#include "forms/program.h"
#include "forms/record_boxes.h"
#include "records/windows/record_form.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

constexpr int kCompanyArea = store::tables::kCompany.workArea;
constexpr std::string_view kAlias = store::tables::kCompany.alias;

// The name of each text box is the key by which kBoxes finds it, so a box is renamed in both
// places.
constexpr std::array kControls = {
    control::label("Label_1", {50, 40, 230, 30}, "COMPANY PROFILE", {.size = 14}),
    control::label("Label_2", {40, 80, 120, 24}, "Company Name:"),
    control::textBox("Company", {180, 80, 360, 30}, "Company"),
    control::label("Label_3", {50, 130, 120, 24}, "Main Phone:"),
    control::textBox("Phone", {180, 130, 160, 20}, "Phone"),
    control::label("Label_4", {50, 160, 120, 24}, "Email Address:"),
    control::textBox("Email", {180, 160, 300, 20}, "Email"),
    control::label("Label_5", {60, 220, 120, 24}, "Street:"),
    control::textBox("street", {130, 220, 380, 20}, "Street"),
    control::label("Label_6", {60, 270, 80, 20}, "City:", {.size = 10}),
    control::textBox("city", {130, 270, 170, 30}, "City"),
    control::label("Label_7", {320, 270, 100, 20}, "Province/State"),
    control::textBox("province", {430, 270, 210, 20}, "Province"),
    control::label("Label_8", {60, 310, 70, 20}, "Postal"),
    control::textBox("postal", {130, 310, 120, 24}, "Postal"),
    control::label("Label_10", {70, 370, 80, 20}, "GST Number"),
    control::label("Label_11", {200, 370, 90, 20}, "PST Number"),
    control::label("Label_12", {330, 370, 120, 24}, "BUS Number"),
    control::textBox("GST_num", {50, 400, 120, 24}, "GST_num"),
    control::textBox("PST_num", {190, 400, 120, 24}, "PST_num"),
    control::textBox("BUS_num", {330, 400, 120, 24}, "BUS_num"),
    control::button("Button_1", {550, 360, 100, 28}, "Save/Store", {SUCOMPANY, "SUCOMPANY"}),
    control::closeButton("Button_2", {550, 410, 100, 28}, "Close Window"),
    control::label("Label_13", {50, 190, 100, 20}, "Website Address"),
    control::textBox("website", {190, 190, 290, 20}, "Website"),
};
constexpr WindowDescription kWindow{
    .name = "computerprofile", .col = 313, .row = 133, .width = 793, .height = 507, .controls = kControls};

// In the order the operations copy them.
constexpr std::array<BoxField, 11> kBoxes = {{
    {"Company", "COMPANY"},
    {"Phone", "PHONE"},
    {"Email", "EMAIL"},
    {"website", "WEBSITE"},
    {"street", "STREET"},
    {"city", "CITY"},
    {"province", "PROVINCE"},
    {"postal", "POSTAL"},
    {"GST_num", "GST_NUM"},
    {"PST_num", "PST_NUM"},
    {"BUS_num", "BUS_NUM"},
}};
// A change to the window, the table layout or the pairs that boxesFit rejects stops the build here
// instead of showing up when the form is used.
static_assert(boxesFit(kWindow, store::tables::kCompany, kBoxes));

}  // namespace

void COMPANYSETUP(Program& p)
{
    // Asked for again while open, it keeps what the operator has typed.
    if (p.gui.raiseIfOpen(kWindow))
        return;
    p.areas.DBSELECTAREA(kCompanyArea);
    DescribedWindow<kWindow>(p.gui).end();
    p.gui.center(kWindow);
    // Filled after end(), when the boxes exist, and before activate(), which returns only once the
    // window has been released.
    SHOWONLYRECORD(p);
    p.gui.activate(kWindow);
}

void SHOWONLYRECORD(Program& p)
{
    // COMPANYSETUP calls this directly, with no control or menu to name it on the operation stack,
    // so it names itself.
    OperationScope scope(p, "SHOWONLYRECORD");
    showRecord(p, kWindow.name, kAlias, kBoxes);
}

void SUCOMPANY(Program& p)
{
    // The boxes must be read while the window still exists. If the save throws, the release below
    // is skipped and the form stays open with what was typed.
    records::saveCompanyProfile(p, boxValues(p, kWindow.name, kBoxes));
    p.gui.release(kWindow);
}

}  // namespace qor::forms
