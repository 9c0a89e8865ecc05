#include "records/windows/company_form.h"

#include <array>

#include "forms/program.h"
#include "forms/record_boxes.h"
#include "forms/window_definition.h"
#include "records/windows/record_form.h"
#include "store/table_layouts.h"

namespace qor::forms {

namespace {

constexpr int kCompanyArea = store::tables::kCompany.workArea;
constexpr std::string_view kAlias = store::tables::kCompany.alias;
constexpr std::string_view kWindow = "computerprofile";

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

}  // namespace

void COMPANYSETUP(Program& p)
{
    // Asked for again while open, it keeps what the operator has typed.
    if (p.gui.raiseIfOpen(kWindow))
        return;
    p.areas.DBSELECTAREA(kCompanyArea);
    auto w = p.gui.defineWindow({.name = std::string(kWindow), .col = 313, .row = 133, .width = 793, .height = 507});
    w.label("Label_1", {50, 40, 230, 30}, "COMPANY PROFILE", {.size = 14});
    w.label("Label_2", {40, 80, 120, 24}, "Company Name:");
    w.textBox("Company", {180, 80, 360, 30}, "Company");
    w.label("Label_3", {50, 130, 120, 24}, "Main Phone:");
    w.textBox("Phone", {180, 130, 160, 20}, "Phone");
    w.label("Label_4", {50, 160, 120, 24}, "Email Address:");
    w.textBox("Email", {180, 160, 300, 20}, "Email");
    w.label("Label_5", {60, 220, 120, 24}, "Street:");
    w.textBox("street", {130, 220, 380, 20}, "Street");
    w.label("Label_6", {60, 270, 80, 20}, "City:", {.size = 10});
    w.textBox("city", {130, 270, 170, 30}, "City");
    w.label("Label_7", {320, 270, 100, 20}, "Province/State");
    w.textBox("province", {430, 270, 210, 20}, "Province");
    w.label("Label_8", {60, 310, 70, 20}, "Postal");
    w.textBox("postal", {130, 310, 120, 24}, "Postal");
    w.label("Label_10", {70, 370, 80, 20}, "GST Number");
    w.label("Label_11", {200, 370, 90, 20}, "PST Number");
    w.label("Label_12", {330, 370, 120, 24}, "BUS Number");
    w.textBox("GST_num", {50, 400, 120, 24}, "GST_num");
    w.textBox("PST_num", {190, 400, 120, 24}, "PST_num");
    w.textBox("BUS_num", {330, 400, 120, 24}, "BUS_num");
    w.button("Button_1", {550, 360, 100, 28}, "Save/Store", {[&p] { SUCOMPANY(p); }, "SUCOMPANY"});
    w.button("Button_2", {550, 410, 100, 28}, "Close Window", [&p] { p.gui.release(kWindow); });
    w.label("Label_13", {50, 190, 100, 20}, "Website Address");
    w.textBox("website", {190, 190, 290, 20}, "Website");
    w.end();
    p.gui.center(kWindow);
    SHOWONLYRECORD(p);
    p.gui.activate(kWindow);
}

void SHOWONLYRECORD(Program& p)
{
    OperationScope scope(p, "SHOWONLYRECORD");
    showRecord(p, kWindow, kAlias, kBoxes);
}

void SUCOMPANY(Program& p)
{
    records::saveCompanyProfile(p, boxValues(p, kWindow, kBoxes));
    p.gui.release(kWindow);
}

}  // namespace qor::forms
