// The record forms where an operator script cannot look: the about
// window's place on the screen, and the public variable CATEGORY that the
// products form's "Add" must leave alone.
#include <QGuiApplication>
#include <QScreen>

#include "forms/about_window.h"
#include "forms/form_window.h"
#include "forms/product_form.h"
#include "forms_fixture.h"
#include "store/table_layouts.h"
#include "tools/pictures.h"

namespace qor::forms::testing {
namespace {

TEST_F(FormsTest, AboutWindowShowsAtTheTopLeftCornerWithThreePicturesAndNoButtons)
{
    drawPictures(folder);
    bool checked = false;
    later([&] {
        FormWindow& about = program->gui.window("win_2");
        EXPECT_EQ(about.frameGeometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(about.frameGeometry().size(), QSize(500, 350));
        EXPECT_EQ(about.windowTitle(), "About The Software");
        ASSERT_EQ(about.controls().size(), 3u);
        for (const Control& c : about.controls())
            EXPECT_EQ(c.kind, ControlKind::Image) << c.name;
        checked = true;
        about.close();
    });
    ABOUTSOFTWARE(*program);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(program->gui.isOpen("Win_2"));
}

TEST_F(FormsTest, AddingAProductStoresItsCategoryAndLeavesThePickedKindAlone)
{
    store::createEmptyTable(folder, *store::findLayout("products"));
    program->areas.DBSELECTAREA(4);
    ASSERT_TRUE(program->areas.DBUSEAREA("products.dbf"));
    // A service picked for the cart a moment ago.
    program->vars.assign("CATEGORY", Value("service"));
    later([&] {
        program->gui.setValue("products", "itmname", Value("Docking station"));
        later([&] { program->gui.window("taskdone").close(); });
        ADDPROD(*program);
        program->gui.release("products");
    });
    PRODDEPT(*program);
    ASSERT_EQ(program->areas.LASTREC(), 1);
    EXPECT_EQ(program->areas.fieldByAlias("PRODUCTS", "CATEGORY").text(), "product   ");
    EXPECT_EQ(program->areas.fieldByAlias("PRODUCTS", "ITEM").text().substr(0, 15), "Docking station");
    const Value* picked = program->vars.find("CATEGORY");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->text(), "service");
}

}  // namespace
}  // namespace qor::forms::testing
