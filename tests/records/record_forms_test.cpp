// The record forms where an operator script cannot look: the about
// window's place on the screen, the public variable CATEGORY that the
// products form's "Add" must leave alone, and a table moved by another
// window while a form shows one of its records.
#include <QGuiApplication>
#include <QScreen>

#include <QAbstractButton>
#include <QMessageBox>

#include "forms/form_window.h"
#include "records/windows/about_window.h"
#include "records/windows/customer_form.h"
#include "records/windows/product_form.h"
#include "store/table_layouts.h"
#include "store/work_area.h"
#include "tests/forms/forms_fixture.h"
#include "tools/pictures.h"

namespace qor::forms::testing {
namespace {

// The checks are queued with later before ABOUTSOFTWARE is called, because they need the window
// while it is open. The queued block closes the window itself, and the line after ABOUTSOFTWARE
// already expects both the checks done and the window gone.
TEST_F(FormsTest, AboutWindowShowsAtTheTopLeftCornerWithThreePicturesAndNoButtons)
{
    copyPictures(QOR_BINARY_DIR "/share/qor/pictures", folder);
    // Set inside the queued block and tested after the call. Without it the test would pass with
    // no check made if the block never ran.
    bool checked = false;
    later([&] {
        FormWindow& about = program->gui.window("win_2");
        EXPECT_EQ(about.frameGeometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(about.frameGeometry().size(), QSize(500, 350));
        EXPECT_EQ(about.windowTitle(), "About The Software");
        // The three pictures, then (no printer being set here) the lines
        // that say the printouts are only files.
        std::vector<std::string> names;
        for (const Control& c : about.controls()) {
            // The name is added after this check, so names.size() is the position of the control
            // in hand: 0, 1 and 2 must be pictures, 3 to 5 labels.
            EXPECT_EQ(c.kind, names.size() < 3 ? ControlKind::Image : ControlKind::Label) << c.name;
            names.push_back(c.name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"Image_1", "Image_2", "Image_3", "Label_LPT2", "Label_LPT1",
                                                   "Label_printers"}));
        checked = true;
        about.close();
    });
    ABOUTSOFTWARE(*program);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(program->gui.isOpen("Win_2"));
}

TEST_F(FormsTest, AboutWindowSaysNothingOfPrintersThatAreSet)
{
    // The old program has to go first. Assigning the new one directly would construct it while the
    // old one still worked in the same folder.
    program.reset();
    program = std::make_unique<Program>(folder, Clock(),
                                        output::Environment::fixed({{"QOR_LPT1", "|lp"}, {"QOR_LPT2", "jobs"}}));
    bool checked = false;
    later([&] {
        FormWindow& about = program->gui.window("win_2");
        // With both QOR_LPT1 and QOR_LPT2 given a value, the three label lines drop out of the six
        // controls and the pictures remain.
        EXPECT_EQ(about.controls().size(), 3u);
        checked = true;
        about.close();
    });
    ABOUTSOFTWARE(*program);
    EXPECT_TRUE(checked);
}

TEST_F(FormsTest, AddingAProductStoresItsCategoryAndLeavesThePickedKindAlone)
{
    // The table starts empty, so a LASTREC of 1 at the end means that exactly one record was
    // added.
    store::createEmptyTable(folder, *store::findLayout("products"));
    program->areas.DBSELECTAREA(4);
    ASSERT_TRUE(program->areas.DBUSEAREA("products.dbf"));
    // A service picked for the cart a moment ago.
    program->vars.assign("CATEGORY", Value("service"));
    later([&] {
        program->gui.setValueByName("products", "itmname", Value("Docking station"));
        // Queued before ADDPROD, which puts up the "taskdone" window; the close has to be waiting
        // by then, since the next line here is reached only when ADDPROD returns.
        later([&] { program->gui.window("taskdone").close(); });
        ADDPROD(*program);
        program->gui.release("products");
    });
    PRODDEPT(*program);
    ASSERT_EQ(program->areas.LASTREC(), 1);
    // The field's text comes back filled with blanks to its width: "product" is seven characters,
    // so three blanks follow. The item below is compared by its first 15 characters for the same
    // reason.
    EXPECT_EQ(program->areas.fieldByAlias("PRODUCTS", "CATEGORY").text(), "product   ");
    EXPECT_EQ(program->areas.fieldByAlias("PRODUCTS", "ITEM").text().substr(0, 15), "Docking station");
    const Value* picked = program->vars.find("CATEGORY");
    // Stops the test here if the variable is gone, before the pointer is used.
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->text(), "service");
}

// A pick list elsewhere moves the table while a form shows a record: the
// form's buttons act on the record on display, not on where the table is.
TEST_F(FormsTest, ButtonsActOnTheRecordOnDisplayAfterAnotherWindowMovedTheTable)
{
    store::createEmptyTable(folder, *store::findLayout("customers"));
    store::createEmptyTable(folder, *store::findLayout("products"));
    store::WorkAreas& a = program->areas;
    // Both tables get six records, "Record 1" to "Record 6", and are left on record 4, so a form
    // that opens there and steps forward shows record 5.
    for (const auto& [area, table] : {std::pair{3, "customers"}, std::pair{4, "products"}}) {
        a.DBSELECTAREA(area);
        ASSERT_TRUE(a.DBUSEAREA(table));
        for (int i = 1; i <= 6; ++i) {
            a.DBAPPEND();
            a.assignByAlias(area == 3 ? "CUSTOMERS" : "PRODUCTS", area == 3 ? "NAME" : "ITEM",
                            Value("Record " + std::to_string(i)));
        }
        a.DBGOTO(4);
    }
    // Queues one answer, so it must be called just before each action that asks or reports
    // something. It presses Ok on the newest message box if there is one, and otherwise closes
    // "taskdone" if that is open.
    auto answerBox = [this] {
        later([this] {
            if (!program->gui.openBoxes().empty())
                program->gui.openBoxes().back()->button(QMessageBox::Ok)->click();
            else if (program->gui.isOpen("taskdone"))
                program->gui.window("taskdone").close();
        });
    };
    // Reads one record's text and puts the table back where it was, so the checks do not move it.
    // Eight characters are enough for "Record 5" without the field's trailing blanks. The alias
    // must be open, as the result of findAlias is used directly.
    auto name = [&](const char* alias, const char* field, int recno) {
        store::WorkArea& area = *a.findAlias(alias);
        const std::int64_t was = area.recno();
        area.goTo(recno);
        const std::string text = a.fieldByAlias(alias, field).text().substr(0, 8);
        area.goTo(was);
        return text;
    };
    later([&] {
        NEXTCUSTREC(*program);
        EXPECT_EQ(program->gui.valueByName("customers", "custname").text(), "Record 5");
        // Both things a button might wrongly rely on are changed: the table now stands on record 2
        // and another work area is selected, while the form still shows record 5.
        a.findAlias("CUSTOMERS")->goTo(2);
        a.DBSELECTAREA(1);
        program->gui.setValueByName("customers", "custname", Value("Changed"));
        answerBox();
        CUSTEDIT(*program);
        EXPECT_EQ(program->gui.valueByName("customers", "custname").text(), "Changed");
        // The table is moved again before the removal, so following its position would lose
        // "Record 1" instead of the changed record.
        a.findAlias("CUSTOMERS")->goTo(1);
        answerBox();
        REMOVECUST(*program);
        program->gui.release("customers");
    });
    CUSTOMERS(*program);
    // The count alone would be 5 whichever record was removed; the names below tell which one it
    // was. Records 1, 2 and 4 keep their text, and the old record 6 has moved up to number 5.
    EXPECT_EQ(a.findAlias("CUSTOMERS")->lastrec(), 5);
    EXPECT_EQ(name("CUSTOMERS", "NAME", 1), "Record 1");
    EXPECT_EQ(name("CUSTOMERS", "NAME", 2), "Record 2");
    EXPECT_EQ(name("CUSTOMERS", "NAME", 4), "Record 4");
    EXPECT_EQ(name("CUSTOMERS", "NAME", 5), "Record 6");  // "Changed" was removed

    later([&] {
        NEXTPRODREC(*program);
        // The same trial for products, with the table on record 1 for the change and on record 6
        // for the removal. A button that used the table's position would overwrite "Record 1" or
        // lose "Record 6", and one of the last two checks would fail.
        a.findAlias("PRODUCTS")->goTo(1);
        program->gui.setValueByName("products", "itmname", Value("Changed"));
        answerBox();
        CHANGEPROD(*program);
        a.findAlias("PRODUCTS")->goTo(6);
        answerBox();
        DELPROD(*program);
        program->gui.release("products");
    });
    PRODDEPT(*program);
    EXPECT_EQ(a.findAlias("PRODUCTS")->lastrec(), 5);
    EXPECT_EQ(name("PRODUCTS", "ITEM", 1), "Record 1");
    EXPECT_EQ(name("PRODUCTS", "ITEM", 5), "Record 6");  // "Changed" (record 5) was removed
}

}  // namespace
}  // namespace qor::forms::testing
