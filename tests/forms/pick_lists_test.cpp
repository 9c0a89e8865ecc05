// The pick lists as the charge window and the on-site window use them: the
// highlighted row moves its table only while a list is open, a double-click
// sets the current selection, the close box leaves it alone.
#include "forms/pick_lists.h"
#include "forms/browse_grid.h"
#include "forms/form_window.h"
#include "forms_fixture.h"
#include "store/table_layouts.h"

namespace qor::forms::testing {
namespace {

// Fills three small tables, runs a pick list over them and checks which record, work area and
// public variables it leaves behind. A LISTSEL call does not return until its list has closed, so
// a test first queues its clicks with later(), and that callback runs while the list is open. The
// tests share the base fixture's program, whose selected work area and record positions carry over
// from one list to the next inside a test. Grid rows count from 0 and records from 1, so row 1
// shows record 2.
class PickListsTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        open("customers");
        for (const char* name : {"Anne Dupuis", "Bob Li", "Carla Moretti"}) {
            // DBAPPEND makes the new record current, so the assignment after it lands there. The
            // customers become records 1 to 3, and the tests rely on that order.
            program->areas.DBAPPEND();
            program->areas.assignByAlias("CUSTOMERS", "NAME", Value(name));
        }
        open("products");
        addItem("PRODUCTS", "PRODREF", "P1001", "USB cable", 4.99);
        addItem("PRODUCTS", "PRODREF", "P1002", "Optical mouse", 14.99);
        open("services");
        addItem("SERVICES", "SERVREF", "S2001", "Virus removal", 80);
        addItem("SERVICES", "SERVREF", "S2002", "Data recovery", 120);
        // Another window's table is selected when a list is asked for.
        program->areas.DBSELECTAREA(6);
    }

    // Leaves the table's work area selected, which the appends after it depend on. The name must
    // be one that findLayout knows, as its result is used directly.
    void open(std::string_view table)
    {
        const store::TableLayout& layout = *store::findLayout(table);
        store::createEmptyTable(folder, layout);
        program->areas.DBSELECTAREA(layout.workArea);
        ASSERT_TRUE(program->areas.DBUSEAREA(layout.fileName));
    }

    // DBAPPEND works on the selected area while the fields are written by alias, so the alias must
    // be that of the selected table. Otherwise the record would be added to one table and its
    // values written into another.
    void addItem(std::string_view alias, std::string_view refField, const char* ref, const char* item, double price)
    {
        program->areas.DBAPPEND();
        program->areas.assignByAlias(alias, refField, Value(ref));
        program->areas.assignByAlias(alias, "ITEM", Value(item));
        program->areas.assignByAlias(alias, "PRICE", Value(Number::decimal(price, 2)));
    }

    // The cast is unchecked, so the name must be that of a grid.
    BrowseGrid& grid(std::string_view window, std::string_view name)
    {
        return *static_cast<BrowseGrid*>(program->gui.control(window, name).widget);
    }

    std::int64_t recnoOf(std::string_view alias) { return program->areas.findAlias(alias)->recno(); }
    std::string textOf(std::string_view var) { return program->vars.find(var)->text(); }
};

TEST_F(PickListsTest, DoubleClickedProductBecomesTheSelectionAndSynchronisationEndsWithTheList)
{
    // Record 2 is made current beforehand, so that finding record 1 once the list is open proves
    // that opening it moved the table.
    program->areas.DBSELECTAREA(4);
    program->areas.DBGOTO(2);
    program->areas.DBSELECTAREA(6);
    bool checked = false;
    later([&] {
        FormWindow& list = program->gui.window("listprod");
        EXPECT_EQ(list.windowTitle(), "List of Resellable Products");
        EXPECT_FALSE(list.windowFlags() & Qt::WindowContextHelpButtonHint);
        BrowseGrid& rows = grid("listprod", "Browse_1");
        // A record number of 0 means that no row is highlighted yet, although the table already
        // stands on record 1.
        EXPECT_EQ(rows.highlightedRecord(), 0);
        EXPECT_EQ(recnoOf("PRODUCTS"), 1);  // the list starts at the first record
        EXPECT_TRUE(program->browseSynchronisation);
        EXPECT_EQ(rows.cellText(1, rows.columnNamed("Cost")), "14.99");
        rows.highlightRow(1);
        settle();
        EXPECT_EQ(recnoOf("PRODUCTS"), 2);
        // Area 4 holds the products. The list selects it in place of area 6, and it stays selected
        // after the list has closed.
        EXPECT_EQ(program->areas.currentNumber(), 4);
        rows.doubleClickCell(1, 0);
        checked = true;
    });
    LISTSELPROD(*program);
    // Without this check, a callback that never ran would skip its expectations silently.
    ASSERT_TRUE(checked);
    EXPECT_FALSE(program->gui.isOpen("listprod"));
    EXPECT_FALSE(program->browseSynchronisation);
    EXPECT_EQ(program->areas.currentNumber(), 4);
    // The variable takes the field's text with its trailing blanks, not a trimmed name.
    EXPECT_EQ(textOf("ITM"), "Optical mouse                 ");
    EXPECT_EQ(program->vars.find("PR3")->number().value(), 14.99);
    EXPECT_EQ(program->vars.find("PR3")->number().decimals(), 2);
    EXPECT_EQ(textOf("CATEGORY"), "product");
}

TEST_F(PickListsTest, ServiceListHasAHelpButtonAndItsCloseBoxLeavesTheSelectionAlone)
{
    // Known values are set first, so that a change made by the list would show.
    program->vars.assign("ITM", Value("USB cable"));
    program->vars.assign("CATEGORY", Value("product"));
    later([&] {
        FormWindow& list = program->gui.window("listserv");
        EXPECT_EQ(list.windowTitle(), "List of Services");
        EXPECT_TRUE(list.windowFlags() & Qt::WindowContextHelpButtonHint);
        grid("listserv", "Browse_2").highlightRow(1);
        list.close();
    });
    LISTSELSERVICE(*program);
    EXPECT_EQ(textOf("ITM"), "USB cable");
    EXPECT_EQ(textOf("CATEGORY"), "product");
    // The close box spares the variables but does not put the table back: highlighting row 1 had
    // moved it to record 2.
    EXPECT_EQ(recnoOf("SERVICES"), 2);
    EXPECT_FALSE(program->browseSynchronisation);

    // A double-click in a column other than the first also picks its row. Row 0 is record 1,
    // although the table was left on record 2.
    later([&] { grid("listserv", "Browse_2").doubleClickCell(0, 2); });
    LISTSELSERVICE(*program);
    EXPECT_EQ(textOf("ITM"), "Virus removal                 ");
    EXPECT_EQ(program->vars.find("PR3")->number().value(), 80);
    EXPECT_EQ(textOf("CATEGORY"), "service");
}

TEST_F(PickListsTest, CustomerListLeavesItsTableOnTheRowHighlightedLastOrTheFirst)
{
    // Highlighted rows outside the list do not move the table.
    program->areas.DBSELECTAREA(3);
    // Starting from record 3 tells the two outcomes apart: a list closed with no row highlighted
    // leaves record 1, not the old position.
    program->areas.DBGOTO(3);
    later([&] {
        EXPECT_EQ(program->gui.window("listcust").windowTitle(), "List of Customers");
        program->gui.window("listcust").close();
    });
    LISTSELCUST(*program);
    EXPECT_EQ(program->areas.currentNumber(), 3);
    EXPECT_EQ(recnoOf("CUSTOMERS"), 1);

    later([&] {
        BrowseGrid& rows = grid("listcust", "Browse_3");
        // Two rows are highlighted in turn to show that the last one counts: row 2 is record 3,
        // then row 1 is record 2.
        rows.highlightRow(2);
        rows.highlightRow(1);
        rows.doubleClickCell(1, 4);
    });
    program->areas.DBSELECTAREA(6);
    LISTSELCUST(*program);
    EXPECT_FALSE(program->gui.isOpen("listcust"));
    EXPECT_EQ(program->areas.currentNumber(), 3);
    EXPECT_EQ(recnoOf("CUSTOMERS"), 2);
    EXPECT_EQ(program->areas.fieldByAlias("CUSTOMERS", "NAME").text().substr(0, 6), "Bob Li");
}

TEST_F(PickListsTest, SynchronisationStaysOnWhileAnotherPickListIsStillOpen)
{
    bool inner = false;
    later([&] {
        // Queued before the service list opens, because LISTSELSERVICE blocks this callback until
        // that list has closed. The product list stays open underneath.
        later([&] {
            // Both lists open; the service list goes first.
            grid("listserv", "Browse_2").doubleClickCell(1, 0);
        });
        LISTSELSERVICE(*program);
        inner = true;
        EXPECT_TRUE(program->gui.isOpen("listprod"));
        EXPECT_TRUE(program->browseSynchronisation);
        // The product list must still move its own table after the other list has gone.
        grid("listprod", "Browse_1").highlightRow(1);
        settle();
        EXPECT_EQ(recnoOf("PRODUCTS"), 2);
        program->gui.window("listprod").close();
    });
    LISTSELPROD(*program);
    EXPECT_TRUE(inner);
    EXPECT_FALSE(program->browseSynchronisation);
    // The service picked in the inner list survives, since the product list was shut without a
    // choice.
    EXPECT_EQ(textOf("ITM"), "Data recovery                 ");
}

}  // namespace
}  // namespace qor::forms::testing

namespace qor::forms::testing {
namespace {

TEST_F(PickListsTest, ARowBelowTheFirstPageIsChosenEveryTime)
{
    // addItem appends to the selected area, and the set-up left area 6 selected.
    program->areas.DBSELECTAREA(4);
    // Two products exist already, so item i becomes record i and the table ends with 30 records.
    // Row 24 is then record 25, "Item 25".
    for (int i = 3; i <= 30; ++i)
        addItem("PRODUCTS", "PRODREF", "P2000", ("Item " + std::to_string(i)).c_str(), i);
    for (int time = 0; time < 2; ++time) {
        // Reset on each pass, so that the second cannot succeed on the value left by the first.
        // The second pass also starts with the table on record 25 instead of near the top.
        program->vars.assign("ITM", Value("none"));
        later([&] { grid("listprod", "Browse_1").doubleClickCell(24, 0); });
        LISTSELPROD(*program);
        EXPECT_EQ(textOf("ITM").substr(0, 8), "Item 25 ") << "time " << time;
        EXPECT_EQ(recnoOf("PRODUCTS"), 25);
    }
}

}  // namespace
}  // namespace qor::forms::testing
